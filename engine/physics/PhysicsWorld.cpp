#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/HandlerError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;

namespace detail {

struct WorldState {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Contact bookkeeping (see CollectContacts). Bullet reports when a manifold gets its first
  // point and when it loses its last; only those changes are looked at after each step.
  struct ManifoldInfo {
    std::uint64_t key = 0;
    bool counted = false;   // part of a touching pair
    bool aIsBody0 = false;  // the key's older collider is on the manifold's body 0
    std::size_t pendingIndex = 0;
  };
  struct ManifoldEvent {
    const btPersistentManifold* manifold;
    bool started;
    std::uint64_t key;
    bool aIsBody0;
  };
  struct Pair {
    int count = 0;                // manifolds with points
    std::uint64_t keepUntil = 0;  // a swept hit keeps the pair for one more step
  };
  std::unordered_map<const btPersistentManifold*, ManifoldInfo> manifolds;
  std::vector<ManifoldEvent> events;
  std::vector<const btPersistentManifold*> pending;  // with points, surfaces not met yet
  std::unordered_map<std::uint64_t, Pair> pairs;    // touching pairs
  std::vector<std::uint64_t> maybeEnded;
  struct Swept {
    std::uint64_t key;
    Collider* a;
    Collider* b;
  };
  std::vector<Swept> swept;
  std::uint64_t stepIndex = 0;
  struct Begin {
    bool trigger;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vector3 velocityA{0.0f}, velocityB{0.0f};
    std::vector<ContactPoint> points;  // as seen from a
    Vector3 impulseOnA{0.0f};
  };
  std::vector<Begin> begins;
  std::vector<Rigidbody*> fast;  // bodies that may sweep through triggers this step
};

void BodyMotion::setWorldTransform(const btTransform& t) {
  pose = t;
  state->moved = true;
  if (state->nested) return;  // written parents first after the step
  Transform& tr = *state->transform;
  tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
  state->syncedVersion = tr.Version();
}

}  // namespace detail

namespace {

constexpr std::uint32_t kSerialBits = 31;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b, bool trigger) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << (kSerialBits + 2)) | (std::uint64_t(b) << 1) | (trigger ? 1u : 0u);
}

btTransform PoseOf(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

float DampingFor(float drag, float dt) {
  // Bullet scales velocity by (1 - b)^dt per step; we want 1 / (1 + drag * dt).
  if (drag <= 0) return 0;
  const float f = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(f, 1.0f / dt), 0.0f, 1.0f);
}

// Removes item `i` by moving the last one into its place; `setIndex` tells the moved one.
template <class T, class F>
void SwapRemove(std::vector<T*>& v, std::size_t i, F&& setIndex) {
  if (i + 1 != v.size()) {
    v[i] = v.back();
    setIndex(*v[i], i);
  }
  v.pop_back();
}

template <class T>
void EraseValue(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

}  // namespace

namespace {
PhysicsWorld* g_world = nullptr;
void ManifoldStartedHook(btPersistentManifold* const& m) {
  if (g_world) g_world->ManifoldChanged(m, true);
}
void ManifoldEndedHook(btPersistentManifold* const& m) {
  if (g_world) g_world->ManifoldChanged(m, false);
}

std::uint64_t SerialPair(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

// The collider of a collision object with one shape (null for a compound body or a probe).
const Collider* SingleCollider(const btCollisionObject* o) {
  switch (o->getUserIndex()) {
    case detail::kOwnerBody: {
      const auto* s = static_cast<const BodyState*>(o->getUserPointer());
      return s->compound || s->shapeColliders.empty() ? nullptr : s->shapeColliders[0];
    }
    case detail::kOwnerStatic: return static_cast<const ColliderState*>(o->getUserPointer())->owner;
    default: return nullptr;
  }
}

// Pairs of objects: the broadphase groups first, then layers and ignored pairs where each
// side is one collider. Compound bodies are sorted out child by child (below).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    if (!g_world) return true;
    const Collider* a = SingleCollider(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Collider* b = SingleCollider(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return !a || !b || g_world->MayTouch(*a, *b);
  }
};

// Children of compound shapes: each of our shapes carries its collider's state.
bool ChildPairHook(const btCollisionShape* s0, const btCollisionShape* s1) {
  if (!g_world) return true;
  const auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
  const auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
  return !a || !b || g_world->MayTouch(*a->owner, *b->owner);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), w_(std::make_unique<detail::WorldState>()) {
  w_->world.setGravity(ToBt(gravity_));
  g_world = this;
  gContactStartedCallback = &ManifoldStartedHook;
  gContactEndedCallback = &ManifoldEndedHook;
  gCompoundChildShapePairCallback = &ChildPairHook;
  gCompoundCompoundChildShapePairCallback = &ChildPairHook;
  static PairFilter filter;
  w_->world.getPairCache()->setOverlapFilterCallback(&filter);
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), LayerMask::Everything);
  fixedStep_ = engine.GetTime().fixedDeltaTime;
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the module goes; cut any that remain loose.
  for (Joint* j : std::vector<Joint*>(joints_)) Unregister(*j);
  for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) Unregister(*b);
  for (Collider* c : std::vector<Collider*>(statics_)) Unregister(*c);
  if (g_world == this) {
    g_world = nullptr;
    gContactStartedCallback = nullptr;
    gContactEndedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
  }
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() { return w_->world; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  w_->world.setGravity(ToBt(g));
  for (Rigidbody* b : bodies_)
    if (b->state_->dynamic && b->useGravity_) b->state_->rb->activate(true);
}

// --- registration ------------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody& b) {
  if (b.state_) return;
  b.state_ = std::make_unique<BodyState>();
  BodyState& s = *b.state_;
  s.owner = &b;
  s.transform = &b.GetTransform();
  s.motion.state = &s;
  s.motion.pose = PoseOf(b.GetTransform());
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, &s.motion, &s.empty, btVector3(1, 1, 1));
  s.rb = std::make_unique<btRigidBody>(info);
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
  std::unique_ptr<BodyState> s = std::move(b.state_);
  if (s->inWorld) w_->world.removeRigidBody(s->rb.get());
  SwapRemove(bodies_, s->index, [](Rigidbody& moved, std::size_t i) { moved.state_->index = i; });
  if (s->dirty) EraseValue(dirtyBodies_, &b);
  if (s->forced) EraseValue(forced_, &b);
  if (s->nested) EraseValue(nested_, &b);
  nestedDirty_ = true;
  // Its colliders go to the next body up, or become static.
  for (Collider* c : s->colliders) {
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
  AttachCollider(c);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (!c.state_) return;
  ForgetIgnores(c);
  DetachCollider(c);
  if (c.state_->dirty) EraseValue(dirtyStatics_, &c);
  c.state_.reset();
}

void PhysicsWorld::AttachCollider(Collider& c) {
  ColliderState& cs = *c.state_;
  Rigidbody* body = nullptr;
  for (SceneObject* o = &c.GetSceneObject(); o && !body; o = o->Parent())
    for (Rigidbody* r : o->GetComponents<Rigidbody>())
      if (r->state_) {
        body = r;
        break;
      }
  const bool attachedStatic = cs.staticIndex >= 0;
  if (cs.body == body && (body || attachedStatic)) return;
  DetachCollider(c);
  cs.body = body;
  if (body) {
    auto& list = body->state_->colliders;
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

void PhysicsWorld::DetachCollider(Collider& c) {
  ColliderState& cs = *c.state_;
  if (cs.body) {
    BodyState& s = *cs.body->state_;
    EraseValue(s.colliders, &c);
    // The simulated shape may hold this collider's shape: take the body out now.
    if (std::find(s.shapeColliders.begin(), s.shapeColliders.end(), &c) != s.shapeColliders.end()) {
      if (s.inWorld) w_->world.removeRigidBody(s.rb.get());
      s.inWorld = false;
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
    if (cs.staticIndex >= 0)
      SwapRemove(statics_, static_cast<std::size_t>(cs.staticIndex),
                 [](Collider& moved, std::size_t i) { moved.state_->staticIndex = static_cast<std::ptrdiff_t>(i); });
    cs.staticIndex = -1;
  }
}

void PhysicsWorld::Register(Joint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  j.listIndex_ = joints_.size();
  joints_.push_back(&j);
  MarkJoint(j);
}

void PhysicsWorld::Unregister(Joint& j) {
  DestroyConstraint(j);
  if (!j.registered_) return;
  j.registered_ = false;
  SwapRemove(joints_, j.listIndex_, [](Joint& moved, std::size_t i) { moved.listIndex_ = i; });
  UnindexJoint(j);
  if (j.dirty_) EraseValue(dirtyJoints_, &j);
  j.dirty_ = false;
}

namespace {
void Unlist(std::unordered_map<const Rigidbody*, std::vector<Joint*>>& index, const Rigidbody* body, Joint* j) {
  auto it = index.find(body);
  if (it == index.end()) return;
  auto& v = it->second;
  if (auto p = std::find(v.begin(), v.end(), j); p != v.end()) v.erase(p);
  if (v.empty()) index.erase(it);
}
}  // namespace

void PhysicsWorld::IndexJoint(Joint& j) {
  const Rigidbody* a = j.GetComponent<Rigidbody>();
  const Rigidbody* b = j.ConnectedBody();
  if (a != j.indexedA_) {
    if (j.indexedA_) Unlist(jointsOf_, j.indexedA_, &j);
    if (a) jointsOf_[a].push_back(&j);
    j.indexedA_ = a;
  }
  if (b != j.indexedB_) {
    if (j.indexedB_) Unlist(jointsOf_, j.indexedB_, &j);
    if (b) jointsOf_[b].push_back(&j);
    j.indexedB_ = b;
  }
}

void PhysicsWorld::UnindexJoint(Joint& j) {
  if (j.indexedA_) Unlist(jointsOf_, j.indexedA_, &j);
  if (j.indexedB_) Unlist(jointsOf_, j.indexedB_, &j);
  j.indexedA_ = j.indexedB_ = nullptr;
}

void PhysicsWorld::MarkJointsOf(const Rigidbody& b, bool destroyBuilt) {
  auto it = jointsOf_.find(&b);
  if (it == jointsOf_.end()) return;
  const std::vector<Joint*> list = it->second;  // marking may list a joint elsewhere
  for (Joint* j : list) {
    if (destroyBuilt && (j->builtA_ == &b || j->builtB_ == &b)) DestroyConstraint(*j);
    MarkJoint(*j);
  }
}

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

void PhysicsWorld::MarkJoint(Joint& j) {
  if (j.registered_) IndexJoint(j);
  if (j.dirty_) return;
  j.dirty_ = true;
  dirtyJoints_.push_back(&j);
}

// --- which colliders meet ---------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  const std::uint32_t before = layerMatrix_[a];
  if (ignore) {
    layerMatrix_[a] &= ~LayerMask::Bit(b);
    layerMatrix_[b] &= ~LayerMask::Bit(a);
  } else {
    layerMatrix_[a] |= LayerMask::Bit(b);
    layerMatrix_[b] |= LayerMask::Bit(a);
  }
  if (layerMatrix_[a] != before) RequeueAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return !(CollisionMask(a) & LayerMask::Bit(b));
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? layerMatrix_[layer] : 0u;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b || !a.state_ || !b.state_) return;  // only colliders in the simulation
  ColliderState& sa = *a.state_;
  ColliderState& sb = *b.state_;
  const std::uint64_t key = SerialPair(sa.serial, sb.serial);
  if (ignore) {
    if (!ignoredPairs_.insert(key).second) return;
    sa.ignored.push_back(sb.serial);
    sb.ignored.push_back(sa.serial);
  } else {
    if (!ignoredPairs_.erase(key)) return;
    std::erase(sa.ignored, sb.serial);
    std::erase(sb.ignored, sa.serial);
  }
  // Back into the simulation, so that the pair is looked at again.
  MarkCollider(a, true);
  MarkCollider(b, true);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return a.state_ && b.state_ && ignoredPairs_.count(SerialPair(a.state_->serial, b.state_->serial));
}

bool PhysicsWorld::MayTouch(const Collider& a, const Collider& b) const {
  if (!(CollisionMask(a.Layer()) & LayerMask::Bit(b.Layer()))) return false;
  return ignoredPairs_.empty() || !a.state_ || !b.state_ ||
         !ignoredPairs_.count(SerialPair(a.state_->serial, b.state_->serial));
}

void PhysicsWorld::ForgetIgnores(Collider& c) {
  ColliderState& cs = *c.state_;
  for (std::uint32_t other : cs.ignored) ignoredPairs_.erase(SerialPair(cs.serial, other));
  // The other sides keep a stale serial in their lists; serials are never reused.
  cs.ignored.clear();
}

void PhysicsWorld::RequeueAll() {
  for (Rigidbody* b : bodies_) MarkBody(*b, true);
  for (Collider* c : statics_) MarkCollider(*c, true);
}

// --- applying changes ------------------------------------------------------------------------------

void PhysicsWorld::Refresh(Rigidbody& b) {
  if (b.state_ && b.state_->dirty) {
    RebuildBody(b);
    if (!dirtyJoints_.empty()) Flush();
  }
}

void PhysicsWorld::Flush() {
  if (nestedDirty_) {
    nestedDirty_ = false;
    nested_.clear();
    for (Rigidbody* b : bodies_) {
      BodyState& s = *b->state_;
      s.nested = false;
      s.depth = 0;
      for (SceneObject* o = b->GetSceneObject().Parent(); o; o = o->Parent()) {
        ++s.depth;
        if (o->GetComponent<Rigidbody>()) s.nested = true;
      }
      if (s.nested) nested_.push_back(b);
    }
    std::stable_sort(nested_.begin(), nested_.end(),
                     [](Rigidbody* x, Rigidbody* y) { return x->state_->depth < y->state_->depth; });
  }
  if (!dirtyStatics_.empty() || !dirtyBodies_.empty()) layerBitsStale_ = true;
  while (!dirtyStatics_.empty() || !dirtyBodies_.empty()) {
    auto statics = std::move(dirtyStatics_);
    dirtyStatics_.clear();
    for (Collider* c : statics) RebuildStatic(*c);
    auto bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    for (Rigidbody* b : bodies) RebuildBody(*b);
  }
  auto joints = std::move(dirtyJoints_);
  dirtyJoints_.clear();
  for (Joint* j : joints) {
    j->dirty_ = false;
    RebuildJoint(*j);
  }
}

void PhysicsWorld::RebuildStatic(Collider& c) {
  ColliderState& cs = *c.state_;
  cs.dirty = false;
  if (cs.body) return;
  if (cs.inWorld) w_->world.removeCollisionObject(cs.object.get());
  cs.inWorld = false;
  if (!cs.object) {
    cs.object = std::make_unique<btCollisionObject>();
    cs.object->setUserPointer(&cs);
    cs.object->setUserIndex(detail::kOwnerStatic);
    cs.object->setUserIndex2(static_cast<int>(cs.serial));
  }
  const Vector3 scale = glm::abs(c.GetTransform().LossyScale());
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
  cs.object->setActivationState(ISLAND_SLEEPING);
  cs.inWorld = true;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  BodyState& s = *b.state_;
  btRigidBody& rb = *s.rb;
  s.dirty = false;
  const bool dynamic = !b.kinematic_;
  if (s.rebuild) {
    s.rebuild = false;
    if (s.inWorld) w_->world.removeRigidBody(&rb);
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
    w_->world.addRigidBody(&rb, group, detail::MaskFor(group));
    s.inWorld = true;
    MarkJointsOf(b, false);
  }
  rb.forceActivationState(ACTIVE_TAG);
  rb.setDeactivationTime(0);
}

// --- joints ------------------------------------------------------------------------------------

void PhysicsWorld::DestroyConstraint(Joint& j) {
  if (!j.constraint_) return;
  w_->world.removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.builtA_ = j.builtB_ = nullptr;
}

void PhysicsWorld::RebuildJoint(Joint& j) {
  DestroyConstraint(j);
  if (!j.registered_) return;
  Rigidbody* a = j.GetComponent<Rigidbody>();
  Rigidbody* b = j.ConnectedBody();
  if (!a || !a->state_ || !a->state_->inWorld || (b && (!b->state_ || !b->state_->inWorld)) || a == b) return;
  if (!a->state_->dynamic && !(b && b->state_->dynamic)) return;  // nothing to hold
  // The joint frame was taken when the joint was set up; express it in both bodies' frames then.
  const btTransform frame = ToBt(j.framePosition_, j.frameRotation_);
  const btTransform frameA = ToBt(j.poseA_.first, j.poseA_.second).inverse() * frame;
  const btTransform frameB = b ? ToBt(j.poseB_.first, j.poseB_.second).inverse() * frame : frame;
  j.constraint_ = j.Make(*a->state_->rb, b ? b->state_->rb.get() : nullptr, &frameA, &frameB);
  if (!j.constraint_) return;
  w_->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
  j.builtA_ = a;
  j.builtB_ = b;
  a->state_->rb->activate(true);
  if (b) b->state_->rb->activate(true);
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(float dt) {
  if (delivering_) return;
  fixedStep_ = dt;
  Flush();
  PreStep();
  w_->world.stepSimulation(dt, 0, dt);
  WriteBack();
  seenVersion_ = Transform::LatestVersion();
  CollectContacts();
  DeliverContacts();
}

void PhysicsWorld::PreStep() {
  const float dt = fixedStep_;
  w_->fast.clear();
  // Transforms set from outside since the last step: only looked for when any transform moved.
  if (Transform::LatestVersion() != seenVersion_) {
    for (Collider* c : statics_) {
      ColliderState& cs = *c->state_;
      const Transform& t = c->GetTransform();
      if (t.Version() == cs.syncedVersion) continue;
      if (glm::abs(t.LossyScale()) != cs.syncedScale) {
        RebuildStatic(*c);
        continue;
      }
      cs.object->setWorldTransform(ToBt(c->ShapePosition(), c->ShapeRotation()));
      if (cs.inWorld) w_->world.updateSingleAabb(cs.object.get());
      cs.syncedVersion = t.Version();
    }
    bool rescaled = false;
    for (Rigidbody* b : bodies_) {
      BodyState& s = *b->state_;
      const Transform& t = *s.transform;
      if (t.Version() == s.syncedVersion) continue;
      if (glm::abs(t.LossyScale()) != s.syncedScale) {
        MarkBody(*b, true);
        rescaled = true;
        continue;
      }
      btRigidBody& rb = *s.rb;
      const btTransform pose = PoseOf(t);
      s.motion.pose = pose;
      rb.setWorldTransform(pose);
      if (s.dynamic) rb.setInterpolationWorldTransform(pose);
      rb.activate(true);
      s.syncedVersion = t.Version();
    }
    if (rescaled) Flush();
  }
  // Forces gathered since the last step.
  for (Rigidbody* b : forced_) {
    BodyState& s = *b->state_;
    s.forced = false;
    btRigidBody& rb = *s.rb;
    if (s.dynamic) {
      rb.applyCentralForce(ToBt(b->pendingForce_ + b->pendingAcceleration_ * b->mass_));
      rb.setAngularVelocity(rb.getAngularVelocity() +
                            ToBt(b->pendingAngularAcceleration_ * dt) * rb.getAngularFactor());
      rb.applyTorque(ToBt(b->pendingTorque_));
      rb.activate(true);
    }
    b->pendingForce_ = b->pendingAcceleration_ = b->pendingTorque_ = b->pendingAngularAcceleration_ = Vector3(0.0f);
  }
  forced_.clear();
  // Velocities before the step (for contact reports) and the bodies fast enough to sweep.
  for (Rigidbody* b : bodies_) {
    BodyState& s = *b->state_;
    const btRigidBody& rb = *s.rb;
    if (!s.dynamic || !rb.isActive()) continue;
    s.prevVelocity = rb.getLinearVelocity();
    if (s.ccdRadius > 0 && s.prevVelocity.length2() * dt * dt > 0.25f * s.ccdRadius * s.ccdRadius) {
      s.prevPose = rb.getWorldTransform();
      w_->fast.push_back(b);
    }
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : nested_) {
    BodyState& s = *b->state_;
    Transform& t = b->GetTransform();
    if (s.dynamic && (s.moved || t.Version() != s.syncedVersion)) {
      const btTransform& pose = s.rb->getWorldTransform();
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      s.syncedVersion = t.Version();
    }
    s.moved = false;
  }
}

Collider* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) const {
  switch (o->getUserIndex()) {
    case detail::kOwnerBody: {
      const auto* s = static_cast<const BodyState*>(o->getUserPointer());
      if (s->compound)
        return childIndex >= 0 && childIndex < static_cast<int>(s->shapeColliders.size())
                   ? s->shapeColliders[static_cast<std::size_t>(childIndex)]
                   : nullptr;
      return s->shapeColliders.empty() ? nullptr : s->shapeColliders[0];
    }
    case detail::kOwnerStatic: return static_cast<const ColliderState*>(o->getUserPointer())->owner;
    default: return nullptr;
  }
}

void PhysicsWorld::ManifoldChanged(const btPersistentManifold* m, bool started) {
  if (!started) {
    w_->events.push_back({m, false, 0, false});
    return;
  }
  const btCollisionObject* o0 = m->getBody0();
  const btCollisionObject* o1 = m->getBody1();
  const int k0 = o0->getUserIndex(), k1 = o1->getUserIndex();
  if ((k0 != detail::kOwnerBody && k0 != detail::kOwnerStatic) || (k1 != detail::kOwnerBody && k1 != detail::kOwnerStatic))
    return;  // a query's probe, or not ours
  // A single-collider object carries its collider's serial in user index 2.
  auto side = [this](const btCollisionObject* o, int index, std::uint32_t& serial, bool& trigger) {
    const int cached = o->getUserIndex2();
    if (cached > 0) {
      serial = static_cast<std::uint32_t>(cached);
      trigger = !o->hasContactResponse();
      return true;
    }
    Collider* c = Resolve(o, index);
    if (!c) return false;
    serial = c->state_->serial;
    trigger = c->trigger_;
    return true;
  };
  const btManifoldPoint& first = m->getContactPoint(0);
  std::uint32_t s0 = 0, s1 = 0;
  bool t0 = false, t1 = false;
  if (!side(o0, first.m_index0, s0, t0) || !side(o1, first.m_index1, s1, t1) || s0 == s1) return;
  const bool trigger = t0 || t1;
  const bool body0 = k0 == detail::kOwnerBody, body1 = k1 == detail::kOwnerBody;
  // Collisions need a dynamic body, triggers any body.
  if (trigger ? !(body0 || body1)
              : !((body0 && !o0->isStaticOrKinematicObject()) || (body1 && !o1->isStaticOrKinematicObject())))
    return;
  w_->events.push_back({m, true, PairKey(s0, s1, trigger), s0 < s1});
}

void PhysicsWorld::CollectContacts() {
  detail::WorldState& w = *w_;
  const std::uint64_t step = ++w.stepIndex;
  auto removePending = [&w](detail::WorldState::ManifoldInfo& info) {
    const std::size_t i = info.pendingIndex;
    w.pending[i] = w.pending.back();
    w.manifolds[w.pending[i]].pendingIndex = i;
    w.pending.pop_back();
  };
  // 1. Manifolds that got or lost their points, in the order it happened.
  for (const auto& ev : w.events) {
    if (ev.started) {
      auto& info = w.manifolds[ev.manifold];
      info = {ev.key, false, ev.aIsBody0, 0};
      auto p = w.pairs.find(ev.key);
      if (p != w.pairs.end()) {
        ++p->second.count;  // another part of a pair that touches already
        info.counted = true;
      } else {
        info.pendingIndex = w.pending.size();
        w.pending.push_back(ev.manifold);
      }
    } else {
      auto it = w.manifolds.find(ev.manifold);
      if (it == w.manifolds.end()) continue;
      if (it->second.counted) {
        auto p = w.pairs.find(it->second.key);
        if (p != w.pairs.end() && --p->second.count <= 0) w.maybeEnded.push_back(it->second.key);
      } else {
        removePending(it->second);
      }
      w.manifolds.erase(it);
    }
  }
  w.events.clear();
  // 2. Pending manifolds whose surfaces have met begin their pair.
  struct NewPair {
    std::uint64_t key;
    const btPersistentManifold* manifold;  // null for a swept hit
    bool aIsBody0;
    Collider* a;
    Collider* b;
  };
  std::vector<NewPair> fresh;
  for (std::size_t i = 0; i < w.pending.size();) {
    const btPersistentManifold* m = w.pending[i];
    bool met = false;
    for (int p = 0; p < m->getNumContacts() && !met; ++p) met = m->getContactPoint(p).getDistance() <= 0;
    if (!met) {
      ++i;
      continue;
    }
    auto& info = w.manifolds[m];
    removePending(info);
    info.counted = true;
    auto [p, isNew] = w.pairs.try_emplace(info.key);
    ++p->second.count;
    if (isNew) fresh.push_back({info.key, m, info.aIsBody0, nullptr, nullptr});
  }
  SweepTriggers();
  for (const auto& sw : w.swept) {
    auto [p, isNew] = w.pairs.try_emplace(sw.key);
    p->second.keepUntil = std::max(p->second.keepUntil, step + 1);
    w.maybeEnded.push_back(sw.key);
    if (isNew) fresh.push_back({sw.key, nullptr, false, sw.a, sw.b});
  }
  w.swept.clear();
  // 3. Pairs without points end (a swept one a step later, so that the overlap it runs into
  //    right after does not begin again).
  std::vector<std::uint64_t> keep;
  for (std::uint64_t key : w.maybeEnded) {
    auto p = w.pairs.find(key);
    if (p == w.pairs.end() || p->second.count > 0) continue;
    if (p->second.keepUntil >= step) {
      keep.push_back(key);
      continue;
    }
    w.pairs.erase(p);
  }
  w.maybeEnded.swap(keep);
  // 4. The begins, ordered by the pair's colliders.
  std::sort(fresh.begin(), fresh.end(), [](const NewPair& x, const NewPair& y) { return x.key < y.key; });
  w.begins.clear();
  for (const NewPair& np : fresh) {
    detail::WorldState::Begin ev;
    ev.trigger = np.key & 1u;
    Collider* a = np.a;
    Collider* b = np.b;
    const btPersistentManifold* m = np.manifold;
    if (m) {
      const btManifoldPoint& first = m->getContactPoint(0);
      a = Resolve(m->getBody0(), first.m_index0);
      b = Resolve(m->getBody1(), first.m_index1);
      if (!np.aIsBody0) std::swap(a, b);
    }
    if (!a || !b) continue;
    ev.a = a;
    ev.b = b;
    ev.bodyA = a->state_->body;
    ev.bodyB = b->state_->body;
    auto velocity = [](Rigidbody* body) {
      if (!body) return Vector3(0.0f);
      const BodyState& bs = *body->state_;
      return FromBt(bs.dynamic ? bs.prevVelocity : bs.rb->getLinearVelocity());
    };
    ev.velocityA = velocity(a->state_->body);
    ev.velocityB = velocity(b->state_->body);
    if (m) {
      // m_normalWorldOnB points from body 1 toward body 0.
      const float sign = np.aIsBody0 ? 1.0f : -1.0f;
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& mp = m->getContactPoint(p);
        const Vector3 normal = FromBt(mp.m_normalWorldOnB) * sign;
        ev.points.push_back(
            {FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f), normal, mp.getDistance()});
        ev.impulseOnA += normal * mp.getAppliedImpulse();
      }
    }
    w.begins.push_back(std::move(ev));
  }
}

void PhysicsWorld::SweepTriggers() {
  // A fast body can cross a thin trigger within one step; the solver's sweep ignores triggers,
  // so sweep its sphere along the step's path against them here.
  struct Callback final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld* self;
    const btCollisionObject* me;
    bool meTrigger;
    std::vector<std::pair<const btCollisionObject*, int>> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != me && (meTrigger || !o->hasContactResponse());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
      hits.emplace_back(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      return m_closestHitFraction;  // keep every hit
    }
  };
  for (Rigidbody* b : w_->fast) {
    BodyState& s = *b->state_;
    const btTransform& now = s.rb->getWorldTransform();
    if ((now.getOrigin() - s.prevPose.getOrigin()).length2() <= s.ccdRadius * s.ccdRadius) continue;
    Collider* self = s.shapeColliders.empty() ? nullptr : s.shapeColliders[0];
    if (!self) continue;
    Callback cb;
    cb.self = this;
    cb.me = s.rb.get();
    cb.meTrigger = s.trigger;
    btSphereShape sphere(s.ccdRadius);
    btTransform from(btQuaternion::getIdentity(), s.prevPose.getOrigin());
    btTransform to(btQuaternion::getIdentity(), now.getOrigin());
    w_->world.convexSweepTest(&sphere, from, to, cb);
    for (const auto& [o, child] : cb.hits) {
      Collider* other = Resolve(o, child);
      if (!other || other == self || !MayTouch(*self, *other)) continue;
      const std::uint32_t sa = self->state_->serial, sb = other->state_->serial;
      const bool order = sa < sb;
      w_->swept.push_back({PairKey(sa, sb, true), order ? self : other, order ? other : self});
    }
  }
}

namespace {
// Calls `fn` on each live, enabled component of `object`; the list is taken first because
// handlers may add or destroy components.
template <class Fn>
void ForEachReceiver(const Ref<SceneObject>& alive, Fn&& fn) {
  SceneObject* object = alive.Get();
  if (!object) return;
  std::vector<Ref<Component>> list;
  for (const auto& c : object->Components()) list.emplace_back(c.get());
  for (auto& c : list) {
    if (!alive || object->IsDestroyPending() || !object->ActiveInHierarchy()) return;
    if (c && c->IsActiveAndEnabled()) fn(*c);
  }
}
}  // namespace

void PhysicsWorld::DeliverContacts() {
  if (w_->begins.empty()) return;
  auto begins = std::move(w_->begins);
  w_->begins.clear();
  delivering_ = true;
  struct Guard {
    bool& f;
    ~Guard() { f = false; }
  } guard{delivering_};
  for (auto& ev : begins) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? ev.a.Get() : ev.b.Get();
      Collider* other = side == 0 ? ev.b.Get() : ev.a.Get();
      if (!self || !other) break;
      Rigidbody* selfBody = side == 0 ? ev.bodyA.Get() : ev.bodyB.Get();
      Rigidbody* otherBody = side == 0 ? ev.bodyB.Get() : ev.bodyA.Get();
      Ref<SceneObject> first(&self->GetSceneObject());
      Ref<SceneObject> second(selfBody && &selfBody->GetSceneObject() != first.Get() ? &selfBody->GetSceneObject()
                                                                                   : nullptr);
      Ref<Collider> otherRef(other);
      if (ev.trigger) {
        auto call = [&](Component& c) {
          if (auto* h = dynamic_cast<TriggerHandler*>(&c))
            if (Collider* o = otherRef.Get()) detail::Guarded(c, "OnTriggerBegin", [&] { h->OnTriggerBegin(*o); });
        };
        ForEachReceiver(first, call);
        ForEachReceiver(second, call);
      } else {
        Collision col;
        col.collider = other;
        col.rigidbody = otherBody;
        col.thisCollider = self;
        col.relativeVelocity = side == 0 ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
        col.impulse = side == 0 ? ev.impulseOnA : -ev.impulseOnA;
        col.contacts = ev.points;
        if (side == 1)
          for (auto& p : col.contacts) p.normal = -p.normal;
        auto call = [&](Component& c) {
          if (auto* h = dynamic_cast<CollisionHandler*>(&c))
            if (otherRef) detail::Guarded(c, "OnCollisionBegin", [&] { h->OnCollisionBegin(col); });
        };
        ForEachReceiver(first, call);
        ForEachReceiver(second, call);
      }
    }
  }
}

bool PhysicsWorld::Accepts(const Collider* c, std::uint32_t mask, bool hitTriggers) const {
  return c && (mask & LayerMask::Bit(c->Layer())) && (hitTriggers || !c->trigger_);
}

// --- queries ------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  Flush();
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  const float dist = std::min(maxDistance, 1e5f);
  const Vector3 dir = direction / len;
  const bool hitTriggers =
      triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggerInteraction::Collide;

  struct Callback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* self;
    std::uint32_t mask;
    bool hitTriggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == detail::kOwnerStatic) return self->Accepts(self->Resolve(o, -1), mask, hitTriggers);
      return o->getUserIndex() == detail::kOwnerBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      Collider* c = self->Resolve(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      if (!self->Accepts(c, mask, hitTriggers)) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      collider = c;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } cb;
  cb.self = this;
  cb.mask = layerMask;
  cb.hitTriggers = hitTriggers;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  w_->world.rayTest(from, to, cb);
  if (!cb.collider) return false;
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(FromBt(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->AttachedRigidbody();
  return true;
}

namespace {

// Whether the sphere (centre c, radius r, world) touches the convex shape at pose t. Boxes,
// spheres and capsules are tested exactly (the shape's nearest point to the centre); any other
// shape through Bullet's pair test against the probe.
template <class Fallback>
inline bool SphereTouches(const btCollisionShape* shape, const btTransform& t, const btVector3& c, btScalar r,
                          const Fallback& fallback) {
  const btVector3 local = t.invXform(c);
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      const btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                        btClamped(local.z(), -h.z(), h.z()));
      return (local - q).length2() <= r * r;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = r + static_cast<const btSphereShape*>(shape)->getRadius();
      return local.length2() <= reach * reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      const int axis = capsule->getUpAxis();
      const btScalar half = capsule->getHalfHeight();
      btVector3 q(0, 0, 0);
      q[axis] = btClamped(local[axis], -half, half);
      const btScalar reach = r + capsule->getRadius();
      return (local - q).length2() <= reach * reach;
    }
    default: return fallback();
  }
}

}  // namespace

void PhysicsWorld::RefreshLayerBits() {
  for (Collider* c : statics_)
    if (c->state_ && c->state_->object) c->state_->object->setUserIndex3(static_cast<int>(LayerMask::Bit(c->Layer())));
  for (Rigidbody* b : bodies_) {
    if (!b->state_ || !b->state_->rb) continue;
    std::uint32_t bits = 0;
    for (Collider* c : b->state_->shapeColliders) bits |= LayerMask::Bit(c->Layer());
    b->state_->rb->setUserIndex3(static_cast<int>(bits));
  }
  layerBitsStale_ = false;
  seenLayerChanges_ = SceneObject::LayerChanges();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
  Flush();
  if (layerBitsStale_ || seenLayerChanges_ != SceneObject::LayerChanges()) RefreshLayerBits();
  std::vector<Collider*> out;
  if (!(radius >= 0)) return out;
  const bool hitTriggers =
      triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggerInteraction::Collide;
  const btScalar r = std::max(radius, 1e-4f);
  btSphereShape sphere(r);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

  // The broadphase gives the objects whose boxes meet the sphere's box. Each carries the layer
  // bits of its colliders (refreshed above), so objects off the mask are passed over at once;
  // the others' shapes are tested against the sphere exactly, from Bullet's own data. A
  // single-collider object's layer bit, trigger flag and serial are all on its Bullet object.
  struct Found {
    std::uint32_t serial;
    Collider* collider;
  };
  struct Candidates final : btBroadphaseAabbCallback {
    PhysicsWorld* self;
    btCollisionObject* probe;
    btVector3 c;
    btScalar r;
    std::uint32_t mask;
    bool hitTriggers;
    std::vector<Found>* found;
    bool Touching(const btCollisionShape* shape, const btTransform& t, btCollisionObject* object) const {
      return SphereTouches(shape, t, c, r, [&] {
        struct Pair final : btCollisionWorld::ContactResultCallback {
          bool hit = false;
          btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                   const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= 0) hit = true;
            return 0;
          }
        } pair;
        self->w_->world.contactPairTest(probe, object, pair);
        return pair.hit;
      });
    }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!(static_cast<std::uint32_t>(o->getUserIndex3()) & mask)) return true;  // no collider on the mask
      switch (o->getUserIndex()) {
        case detail::kOwnerStatic: {
          if (!hitTriggers && !o->hasContactResponse()) break;
          if (!Touching(o->getCollisionShape(), o->getWorldTransform(), o)) break;
          const auto* cs = static_cast<const detail::ColliderState*>(o->getUserPointer());
          found->push_back({cs->serial, cs->owner});
          break;
        }
        case detail::kOwnerBody: {
          if (o->getUserIndex2() >= 0) {  // one collider: everything needed is on the Bullet object
            if (!hitTriggers && !o->hasContactResponse()) break;
            if (!Touching(o->getCollisionShape(), o->getWorldTransform(), o)) break;
            const auto* s = static_cast<const detail::BodyState*>(o->getUserPointer());
            if (!s->shapeColliders.empty())
              found->push_back({static_cast<std::uint32_t>(o->getUserIndex2()), s->shapeColliders[0]});
            break;
          }
          const auto* s = static_cast<const detail::BodyState*>(o->getUserPointer());
          if (s->compound) {
            const int n = std::min(s->compound->getNumChildShapes(), static_cast<int>(s->shapeColliders.size()));
            for (int i = 0; i < n; ++i) {
              const btCollisionShape* child = s->compound->getChildShape(i);
              const btTransform t = o->getWorldTransform() * s->compound->getChildTransform(i);
              if (!SphereTouches(child, t, c, r, [&] {
                    // A compound's unusual child: test the whole body and take the child on trust.
                    return Touching(o->getCollisionShape(), o->getWorldTransform(), o);
                  }))
                continue;
              Collider* col = s->shapeColliders[static_cast<std::size_t>(i)];
              if (self->Accepts(col, mask, hitTriggers)) found->push_back({col->state_->serial, col});
            }
          }
          break;
        }
        default: break;  // a query's probe, or not ours
      }
      return true;
    }
  } cb;
  std::vector<Found> found;
  found.reserve(64);
  cb.self = this;
  cb.probe = &probe;
  cb.c = ToBt(center);
  cb.r = r;
  cb.mask = layerMask;
  cb.hitTriggers = hitTriggers;
  cb.found = &found;
  const btVector3 e(r, r, r);
  w_->world.getBroadphase()->aabbTest(cb.c - e, cb.c + e, cb);
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.serial < y.serial; });
  out.reserve(found.size());
  for (const Found& f : found)
    if (out.empty() || out.back() != f.collider) out.push_back(f.collider);
  return out;
}

}  // namespace engine
