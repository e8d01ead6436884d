// Bodies and colliders: entering and leaving the world, which body a collider belongs to,
// recording flag changes, and rebuilding a body or a static collider's Bullet side.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;
using detail::EraseValue;
using detail::PoseOf;
using detail::SwapRemove;

namespace {

float DampingFor(float drag, float dt) {
  // Bullet scales velocity by (1 - b)^dt per step; we want 1 / (1 + drag * dt).
  if (drag <= 0) return 0;
  // The share of velocity that should remain after one step: drag 1 with dt 0.02 gives 1 / 1.02,
  // about 0.980.
  const float f = 1.0f / (1.0f + drag * dt);
  // Solves (1 - b)^dt = f for b. With f = 0.980 and dt = 0.02, f^50 is about 0.37, so b is about
  // 0.63. The result depends on dt, so it holds for one step length only.
  return std::clamp(1.0f - std::pow(f, 1.0f / dt), 0.0f, 1.0f);
}


// The body of a broadphase proxy when it is one leaving in this flush.
BodyState* Leaving(const btBroadphaseProxy* proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() != detail::kOwnerBody) return nullptr;
  auto* s = static_cast<BodyState*>(o->getUserPointer());
  return s->leaving ? s : nullptr;
}

}  // namespace

// --- registration ------------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody& b) {
  // A body with state is already registered; a second call changes nothing.
  if (b.state_) return;
  b.state_ = std::make_unique<BodyState>();
  BodyState& s = *b.state_;
  s.owner = &b;
  s.transform = &b.GetTransform();
  s.motion.state = &s;
  // The pose must be set before the btRigidBody is built, because its constructor reads the start
  // transform from the motion state.
  s.motion.pose = PoseOf(b.GetTransform());
  // Placeholder shape and inertia: the body is not in the Bullet world yet, and RebuildBody sets
  // the real values before adding it.
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, &s.motion, &s.empty, btVector3(1, 1, 1));
  s.rb = std::make_unique<btRigidBody>(info);
  // The contact code finds its way back from a Bullet object through this pointer, and the user
  // index tells it which type to cast to.
  s.rb->setUserPointer(&s);
  s.rb->setUserIndex(detail::kOwnerBody);
  s.index = bodies_.size();
  bodies_.push_back(&b);
  nestedDirty_ = true;
  // Joints on its object that were waiting for it.
  for (Joint* j : b.GetSceneObject().GetComponents<Joint>())
    if (j->registered_) MarkJoint(*j);
  // Colliders below that now belong to this body.
  for (Collider* c : b.GetSceneObject().GetComponentsInChildren<Collider>(true))
    if (c->state_) AttachCollider(*c);
  MarkBody(b, true);
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  if (!b.state_) return;
  MarkJointsOf(b, true);
  UnlistAwake(b);
  UnlistChanged(b);
  // Taking the state out of the body first makes AttachCollider's walk pass over it, so the
  // colliders below find the next registered body up. The local pointer keeps the Bullet objects
  // alive until that is done.
  std::unique_ptr<BodyState> s = std::move(b.state_);
  if (s->inWorld) w_->world.removeRigidBody(s->rb.get());
  triggersStale_ = true;
  // The last body fills the gap, so its stored index has to follow.
  SwapRemove(bodies_, s->index, [](Rigidbody& moved, std::size_t i) { moved.state_->index = i; });
  if (s->dirty) EraseValue(dirtyBodies_, &b);
  if (s->forced) EraseValue(forced_, &b);
  if (s->nested) EraseValue(nested_, &b);
  nestedDirty_ = true;
  // Its colliders go to the next body up, or become static.
  for (Collider* c : s->colliders) {
    // Cleared by hand so that DetachCollider does not reach for the state this body no longer has.
    c->state_->body = nullptr;
    AttachCollider(*c);
  }
  b.pendingForce_ = b.pendingAcceleration_ = b.pendingTorque_ = b.pendingAngularAcceleration_ = Vector3(0.0f);
}

void PhysicsWorld::Register(Collider& c) {
  if (c.state_) return;
  c.state_ = std::make_unique<ColliderState>();
  c.state_->owner = &c;
  c.state_->serial = nextSerial_++;
  auto& bySerial = w_->colliderBySerial;
  if (bySerial.size() <= c.state_->serial) bySerial.resize(std::size_t(c.state_->serial) + 1, nullptr);
  bySerial[c.state_->serial] = &c;
  AttachCollider(c);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (!c.state_) return;
  ForgetIgnores(c);
  ReleaseHeld(c.state_->serial);
  UnlistChanged(c);
  DetachCollider(c);
  if (c.state_->dirty) EraseValue(dirtyStatics_, &c);
  if (c.state_->serial < w_->colliderBySerial.size()) w_->colliderBySerial[c.state_->serial] = nullptr;
  c.state_.reset();
}

// Gives the collider to the nearest registered body on its own object or an ancestor, or lists it
// as static if there is none. It can be called again after any change of hierarchy or bodies: an
// unchanged owner returns early.
void PhysicsWorld::AttachCollider(Collider& c) {
  ColliderState& cs = *c.state_;
  Rigidbody* body = nullptr;
  for (SceneObject* o = &c.GetSceneObject(); o && !body; o = o->Parent())
    for (Rigidbody* r : o->GetComponents<Rigidbody>())
      if (r->state_) {
        body = r;
        break;
      }
  // A null body alone is ambiguous: a new collider has one too. Only a valid static index shows
  // that it has already been filed as static.
  const bool attachedStatic = cs.staticIndex >= 0;
  if (cs.body == body && (body || attachedStatic)) return;
  DetachCollider(c);
  cs.body = body;
  if (body) {
    auto& list = body->state_->colliders;
    // Sorted by serial, so the order of a compound's children does not depend on the order in
    // which colliders were attached.
    list.insert(std::upper_bound(list.begin(), list.end(), &c,
                                 [](Collider* x, Collider* y) { return x->state_->serial < y->state_->serial; }),
                &c);
    MarkBody(*body, true);
  } else {
    cs.staticIndex = static_cast<std::ptrdiff_t>(statics_.size());
    statics_.push_back(&c);
    MarkCollider(c, true);
  }
}

// Leaves the collider with neither body nor static index, the state AttachCollider starts from. On
// a newly registered collider it removes nothing.
void PhysicsWorld::DetachCollider(Collider& c) {
  ColliderState& cs = *c.state_;
  if (cs.body) {
    BodyState& s = *cs.body->state_;
    EraseValue(s.colliders, &c);
    // The simulated shape may hold this collider's shape: take the body out now.
    if (std::find(s.shapeColliders.begin(), s.shapeColliders.end(), &c) != s.shapeColliders.end()) {
      if (s.inWorld) w_->world.removeRigidBody(s.rb.get());
      s.inWorld = false;
      triggersStale_ = true;
      // The body must stop pointing at the compound before that is destroyed, so it falls back to
      // the empty shape until RebuildBody runs.
      s.rb->setCollisionShape(&s.empty);
      s.rb->setUserIndex2(-1);
      s.compound.reset();
      s.shapeColliders.clear();
    }
    MarkBody(*cs.body, true);
    cs.body = nullptr;
  } else {
    if (cs.inWorld) w_->world.removeCollisionObject(cs.object.get());
    cs.inWorld = false;
    triggersStale_ = true;
    if (cs.staticIndex >= 0)
      SwapRemove(statics_, static_cast<std::size_t>(cs.staticIndex),
                 [](Collider& moved, std::size_t i) { moved.state_->staticIndex = static_cast<std::ptrdiff_t>(i); });
    cs.staticIndex = -1;
  }
}

// Requests add up: once a rebuild is asked for, a later call with false does not cancel it. The
// dirty flag keeps the body in the queue at most once.
void PhysicsWorld::MarkBody(Rigidbody& b, bool rebuild) {
  BodyState& s = *b.state_;
  s.rebuild = s.rebuild || rebuild;
  if (!s.dirty) {
    s.dirty = true;
    dirtyBodies_.push_back(&b);
  }
}

void PhysicsWorld::QueueForces(Rigidbody& b) {
  if (b.state_->forced) return;
  b.state_->forced = true;
  forced_.push_back(&b);
}

// An attached collider has no Bullet object of its own, so its body is queued instead. For a
// static one the rebuild flag makes no difference, as RebuildStatic takes it out and puts it back
// each time.
void PhysicsWorld::MarkCollider(Collider& c, bool rebuild) {
  ColliderState& cs = *c.state_;
  if (cs.body) {
    MarkBody(*cs.body, rebuild);
    return;
  }
  if (!cs.dirty) {
    cs.dirty = true;
    dirtyStatics_.push_back(&c);
  }
}

// Taking objects out and adding them again makes Bullet form their pairs anew, which is how a
// changed layer matrix reaches pairs that already exist.
void PhysicsWorld::RequeueAll() {
  for (Rigidbody* b : bodies_) MarkBody(*b, true);
  for (Collider* c : statics_) MarkCollider(*c, true);
}

void PhysicsWorld::RebuildStatic(Collider& c) {
  ColliderState& cs = *c.state_;
  cs.dirty = false;
  // The collider may have joined a body while it waited in the queue; that body now carries its
  // shape.
  if (cs.body) return;
  triggersStale_ = true;
  if (cs.inWorld) w_->world.removeCollisionObject(cs.object.get());
  cs.inWorld = false;
  if (!cs.object) {
    cs.object = std::make_unique<btCollisionObject>();
    cs.object->setUserPointer(&cs);
    cs.object->setUserIndex(detail::kOwnerStatic);
    cs.object->setUserIndex2(static_cast<int>(cs.serial));
  }
  const Vector3 scale = glm::abs(c.GetTransform().LossyScale());
  // The shape is kept when only the pose or trigger flag changed. Scale is compared by absolute
  // value, so mirroring an axis does not count as a change.
  if (cs.shapeDirty || !cs.shape || scale != cs.syncedScale) {
    cs.shape = c.MakeShape();
    cs.shape->setUserPointer(&cs);
    cs.shapeDirty = false;
    cs.syncedScale = scale;
  }
  cs.object->setCollisionShape(cs.shape.get());
  cs.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (c.trigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  cs.object->setWorldTransform(ToBt(c.ShapePosition(), c.ShapeRotation()));
  cs.syncedVersion = c.GetTransform().Version();
  const int group = c.trigger_ ? detail::kGroupStaticTrigger : detail::kGroupStatic;
  w_->world.addCollisionObject(cs.object.get(), group, detail::MaskFor(group));
  // Bullet skips pairs in which neither object is active, so a static must not count as active or
  // it would keep sleeping bodies' pairs in work.
  cs.object->setActivationState(ISLAND_SLEEPING);
  cs.inWorld = true;
  Changed(c);
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  BodyState& s = *b.state_;
  btRigidBody& rb = *s.rb;
  s.dirty = false;
  const bool dynamic = !b.kinematic_;
  if (s.rebuild) {
    s.rebuild = false;
    triggersStale_ = true;
    if (s.inWorld) TakeOut(s);
    s.inWorld = false;
    const Transform& t = b.GetTransform();
    const btTransform pose = PoseOf(t);
    const Vector3 scale = glm::abs(t.LossyScale());
    const bool rescaled = scale != s.syncedScale;
    s.syncedScale = scale;
    s.shapeColliders = s.colliders;
    for (Collider* c : s.shapeColliders) {
      ColliderState& cs = *c->state_;
      if (cs.shapeDirty || !cs.shape || rescaled) {
        cs.shape = c->MakeShape();
        cs.shape->setUserPointer(&cs);
        cs.shapeDirty = false;
      }
    }
    s.compound.reset();
    btCollisionShape* shape = &s.empty;
    const std::size_t n = s.shapeColliders.size();
    if (n == 1 && &s.shapeColliders[0]->GetSceneObject() == &b.GetSceneObject() &&
        s.shapeColliders[0]->center_ == Vector3(0.0f)) {
      shape = s.shapeColliders[0]->state_->shape.get();
    } else if (n > 0) {
      s.compound = std::make_unique<btCompoundShape>(n > 8, static_cast<int>(n));
      const btTransform inv = pose.inverse();
      for (Collider* c : s.shapeColliders)
        s.compound->addChildShape(inv * ToBt(c->ShapePosition(), c->ShapeRotation()), c->state_->shape.get());
      shape = s.compound.get();
    }
    rb.setCollisionShape(shape);
    rb.setUserIndex2(shape != &s.empty && !s.compound ? static_cast<int>(s.shapeColliders[0]->state_->serial) : -1);
    s.trigger = n > 0 && std::all_of(s.shapeColliders.begin(), s.shapeColliders.end(),
                                     [](Collider* c) { return c->trigger_; });
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_STATIC_OBJECT);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    s.motion.pose = pose;
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    s.syncedVersion = t.Version();
    s.ccdRadius = 0;
    if (dynamic && b.continuous_ && n == 1 && !s.compound && shape->isConvex())
      s.ccdRadius = s.shapeColliders[0]->InnerRadius();
    rb.setCcdMotionThreshold(s.ccdRadius);
    rb.setCcdSweptSphereRadius(0.9f * s.ccdRadius);
    if (s.dynamic && !dynamic) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    s.dynamic = dynamic;
    // Set free, its colliders meet held objects through Bullet from now on.
    if (dynamic)
      for (Collider* c : s.shapeColliders) ReleaseHeld(c->state_->serial);
  }
  // Properties that change in place.
  if (dynamic) {
    btVector3 inertia(0, 0, 0);
    if (rb.getCollisionShape() == &s.empty)
      inertia = btVector3(1, 1, 1) * (0.4f * b.mass_);
    else
      rb.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
    rb.setMassProps(b.mass_, inertia);
  } else {
    rb.setMassProps(0, btVector3(0, 0, 0));
  }
  rb.updateInertiaTensor();
  const std::uint32_t k = b.constraints_;
  const btVector3 lin(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1);
  const btVector3 ang(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1);
  rb.setLinearFactor(lin);
  rb.setAngularFactor(ang);
  rb.setLinearVelocity(rb.getLinearVelocity() * lin);
  rb.setAngularVelocity(rb.getAngularVelocity() * ang);
  rb.setDamping(DampingFor(b.drag_, fixedStep_), DampingFor(b.angularDrag_, fixedStep_));
  if (dynamic && b.useGravity_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(gravity_));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (!s.inWorld) {
    const int group = dynamic ? detail::kGroupDynamic
                              : (s.trigger ? detail::kGroupKinematicTrigger : detail::kGroupKinematic);
    const int pairsBefore = w_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    w_->world.addRigidBody(&rb, group, detail::MaskFor(group));
    if (!w_->leaving.empty()) NoteLeavingPairs(pairsBefore);
    SetLeafAside();
    s.inWorld = true;
    MarkJointsOf(b, false);
  }
  rb.forceActivationState(ACTIVE_TAG);
  rb.setDeactivationTime(0);
  Changed(b);
  ListAwake(b);
}

// --- many bodies leaving at once ------------------------------------------------------------
//
// To take a body out, Bullet looks through every pair in the world twice: once to drop the
// contact state of the body's pairs, once to remove them. A building coming down hands
// hundreds of pieces back to Bullet as dynamic bodies in one flush, each leaving and entering
// again, so the cost grew with pieces × pairs (900 pieces: ~8 ms, most of it those passes).
// When several bodies leave in one flush, one pass lists where each one's pairs stand in the
// pair array; each body's pairs are then cleaned and removed from its list, in the order and
// through the calls Bullet's own passes make (a removal moves the last pair into the gap), so
// the pair array, the manifolds and the simulation come out exactly as before. Bullet then
// takes the body out with an empty pair cache standing in, having no pairs of it left to find.

void PhysicsWorld::BeginLeaving(const std::vector<Rigidbody*>& bodies) {
  std::size_t n = 0;
  for (Rigidbody* b : bodies) n += b->state_->rebuild && b->state_->inWorld;
  if (n < 2) return;  // one body: Bullet's own passes cost no more than the list's
  for (Rigidbody* b : bodies) {
    BodyState& s = *b->state_;
    if (!s.rebuild || !s.inWorld) continue;
    s.leaving = true;
    s.pairSlots.clear();
    w_->leaving.push_back(&s);
  }
  NoteLeavingPairs(0);
}

void PhysicsWorld::EndLeaving() {
  for (BodyState* s : w_->leaving) {
    s->leaving = false;
    s->pairSlots.clear();
  }
  w_->leaving.clear();
}

void PhysicsWorld::NoteLeavingPairs(int from) {
  const btBroadphasePairArray& pairs = w_->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = from; i < pairs.size(); ++i)
    for (const btBroadphaseProxy* p : {pairs[i].m_pProxy0, pairs[i].m_pProxy1})
      if (BodyState* s = Leaving(p)) s->pairSlots.push_back(i);
}

void PhysicsWorld::TakeOut(BodyState& s) {
  btDiscreteDynamicsWorld& world = w_->world;
  if (!s.leaving) {
    // Bullet's own passes move pairs behind the lists' back: the lists are dropped first.
    EndLeaving();
    world.removeRigidBody(s.rb.get());
    return;
  }
  btOverlappingPairCache* cache = w_->broadphase.getOverlappingPairCache();
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  std::vector<int>& slots = s.pairSlots;
  for (int slot : slots) cache->cleanOverlappingPair(pairs[slot], &w_->dispatcher);
  const auto forget = [](std::vector<int>& list, int slot) {
    list.erase(std::lower_bound(list.begin(), list.end(), slot));
  };
  for (std::size_t k = 0; k < slots.size();) {
    const int slot = slots[k];
    const int last = pairs.size() - 1;
    btBroadphaseProxy* p0 = pairs[slot].m_pProxy0;
    btBroadphaseProxy* p1 = pairs[slot].m_pProxy1;
    for (const btBroadphaseProxy* p : {p0, p1})
      if (BodyState* other = Leaving(p); other && other != &s) forget(other->pairSlots, slot);
    cache->removeOverlappingPair(p0, p1, &w_->dispatcher);
    if (slot < last) {
      // The last pair now stands at `slot`: whoever it belongs to follows it there.
      const btBroadphasePair& moved = pairs[slot];
      for (const btBroadphaseProxy* p : {moved.m_pProxy0, moved.m_pProxy1})
        if (BodyState* other = Leaving(p); other && other != &s) {
          other->pairSlots.pop_back();  // `last` was its highest
          other->pairSlots.insert(std::lower_bound(other->pairSlots.begin(), other->pairSlots.end(), slot), slot);
        }
      if (slots.back() == last) {
        slots.pop_back();  // one of this body's own: removed at the same place next
        continue;
      }
    }
    ++k;
  }
  slots.clear();
  s.leaving = false;
  btDbvtBroadphase& broadphase = w_->broadphase;
  broadphase.m_paircache = &w_->noPairs;
  world.removeRigidBody(s.rb.get());
  broadphase.m_paircache = cache;
}

// --- many bodies entering at once -----------------------------------------------------------
//
// Bullet inserts each entering body's box into its broadphase tree and searches the tree for
// the boxes it overlaps, one body at a time. Thousands of held pieces entering at once, row by
// row, deepen the tree as it grows: the insertions and the searches cost more per body the
// bigger the building (3000 pieces took 2.4 times as long as 1500). When many bodies enter in
// one flush and none leave, the tree is set aside and each body enters an empty one, from which
// its leaf is taken at once; after the last body the leaves are ordered along a space-filling
// curve and built into a balanced tree in one pass, joined to the tree set aside, and the pairs
// of the new boxes are found in one pass of tree against tree and added grouped as Bullet's
// per-body searches group them: by the newer proxy, then the older (within a group Bullet's
// order follows its tree, which is not rebuilt). Static colliders still enter one by one: with
// them in the one-pass build as well, the pairs' new order changed how a level played out.

namespace {

constexpr std::size_t kManyEntering = 64;

// A 10-bit-per-axis Morton code of a box's centre within `lo`..`hi`.
std::uint32_t Morton(const btVector3& p, const btVector3& lo, const btVector3& scale) {
  const auto spread = [](std::uint32_t v) {
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
  };
  const btVector3 q = (p - lo) * scale;
  const auto axis = [](btScalar x) { return static_cast<std::uint32_t>(std::clamp(x, btScalar(0), btScalar(1023))); };
  return spread(axis(q.x())) | (spread(axis(q.y())) << 1) | (spread(axis(q.z())) << 2);
}

// Bullet frees tree nodes with btAlignedFree (and may keep one for reuse): ours are made alike.
btDbvtNode* JoinNodes(btDbvtNode* a, btDbvtNode* b) {
  auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  node->parent = nullptr;
  node->childs[0] = a;
  node->childs[1] = b;
  a->parent = b->parent = node;
  Merge(a->volume, b->volume, node->volume);
  return node;
}

btDbvtNode* BuildTree(const std::vector<std::pair<std::uint32_t, btDbvtNode*>>& leaves, std::size_t from,
                      std::size_t to) {
  if (to - from == 1) return leaves[from].second;
  const std::size_t mid = from + (to - from) / 2;
  return JoinNodes(BuildTree(leaves, from, mid), BuildTree(leaves, mid, to));
}

struct PairFinder final : btDbvt::ICollide {
  std::vector<std::pair<btDbvtProxy*, btDbvtProxy*>> found;  // (older, newer)
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    auto* pa = static_cast<btDbvtProxy*>(a->data);
    auto* pb = static_cast<btDbvtProxy*>(b->data);
    if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
    found.emplace_back(pa, pb);
  }
};

}  // namespace

void PhysicsWorld::BeginEntering(const std::vector<Rigidbody*>& bodies) {
  btDbvtBroadphase& broadphase = w_->broadphase;
  if (broadphase.m_deferedcollide) return;
  std::size_t entering = 0;
  for (Rigidbody* b : bodies) {
    const BodyState& s = *b->state_;
    if (s.inWorld && s.rebuild) return;  // a body leaving takes its leaf out of the tree
    entering += !s.inWorld;
  }
  if (entering < kManyEntering) return;
  btDbvt& tree = broadphase.m_sets[0];
  w_->entering = true;
  w_->treeAside = tree.m_root;
  w_->treeAsideLeaves = tree.m_leaves;
  tree.m_root = nullptr;
  tree.m_leaves = 0;
  w_->enteringLeaves.clear();
  w_->enteringLeaves.reserve(entering);
  broadphase.m_deferedcollide = true;  // no search per body
}

void PhysicsWorld::SetLeafAside() {
  if (!w_->entering) return;
  // The leaf just made was the only one in the tree: it waits beside it for the one-pass build.
  btDbvt& tree = w_->broadphase.m_sets[0];
  w_->enteringLeaves.push_back(tree.m_root);
  tree.m_root = nullptr;
  tree.m_leaves = 0;
}

void PhysicsWorld::EndEntering() {
  if (!w_->entering) return;
  w_->entering = false;
  btDbvtBroadphase& broadphase = w_->broadphase;
  broadphase.m_deferedcollide = false;
  btDbvt& tree = broadphase.m_sets[0];
  tree.m_root = w_->treeAside;
  tree.m_leaves = w_->treeAsideLeaves;
  w_->treeAside = nullptr;
  auto& leaves = w_->enteringLeaves;
  if (leaves.empty()) return;
  btVector3 lo = leaves[0]->volume.Center(), hi = lo;
  for (const btDbvtNode* n : leaves) {
    lo.setMin(n->volume.Center());
    hi.setMax(n->volume.Center());
  }
  const btVector3 extent = hi - lo;
  const btVector3 scale(extent.x() > 0 ? 1023 / extent.x() : 0, extent.y() > 0 ? 1023 / extent.y() : 0,
                        extent.z() > 0 ? 1023 / extent.z() : 0);
  std::vector<std::pair<std::uint32_t, btDbvtNode*>> ordered;
  ordered.reserve(leaves.size());
  for (btDbvtNode* n : leaves) ordered.emplace_back(Morton(n->volume.Center(), lo, scale), n);
  // Ties keep the order of entering, so the same bodies always make the same tree.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Held bodies never pair with each other: they make a subtree of their own that is never
  // searched against itself.
  const auto firstFree = std::stable_partition(ordered.begin(), ordered.end(), [](const auto& leaf) {
    return (static_cast<const btDbvtProxy*>(leaf.second->data)->m_collisionFilterGroup & detail::kHeldGroups) != 0;
  });
  const std::size_t held = static_cast<std::size_t>(firstFree - ordered.begin());
  btDbvtNode* heldTree = held ? BuildTree(ordered, 0, held) : nullptr;
  btDbvtNode* freeTree = held < ordered.size() ? BuildTree(ordered, held, ordered.size()) : nullptr;
  btDbvtNode* built = heldTree && freeTree ? JoinNodes(heldTree, freeTree) : (heldTree ? heldTree : freeTree);
  btDbvtNode* aside = tree.m_root;
  tree.m_root = aside ? JoinNodes(aside, built) : built;
  tree.m_leaves += static_cast<int>(leaves.size());
  leaves.clear();

  PairFinder finder;
  btDbvt& fixed = broadphase.m_sets[1];
  if (freeTree) tree.collideTTpersistentStack(freeTree, freeTree, finder);
  if (freeTree && heldTree) tree.collideTTpersistentStack(freeTree, heldTree, finder);
  if (aside) tree.collideTTpersistentStack(aside, built, finder);
  if (fixed.m_root) fixed.collideTTpersistentStack(fixed.m_root, built, finder);
  std::sort(finder.found.begin(), finder.found.end(), [](const auto& a, const auto& b) {
    return a.second->m_uniqueId != b.second->m_uniqueId ? a.second->m_uniqueId < b.second->m_uniqueId
                                                        : a.first->m_uniqueId < b.first->m_uniqueId;
  });
  for (const auto& [older, newer] : finder.found) broadphase.m_paircache->addOverlappingPair(older, newer);
  broadphase.m_newpairs += static_cast<int>(finder.found.size());
}

}  // namespace engine
