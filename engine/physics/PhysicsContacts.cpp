// Contacts: which colliders may meet (broadphase groups, the layer matrix, ignored pairs),
// Bullet's manifold hooks, turning manifolds into contact begins, the trigger sweep of fast
// bodies, and delivering the begins to the handlers.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/HandlerError.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;

namespace {

constexpr std::uint32_t kSerialBits = 31;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b, bool trigger) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << (kSerialBits + 2)) | (std::uint64_t(b) << 1) | (trigger ? 1u : 0u);
}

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

using detail::kHeldGroups;

bool GroupsMeet(const btBroadphaseProxy* p0, const btBroadphaseProxy* p1) {
  return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
         (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
}

// Pairs of objects: the broadphase groups first, then layers and ignored pairs where each
// side is one collider. Compound bodies are sorted out child by child (below). Two held
// objects never pair in Bullet (it would look at them every step): see TouchHeld.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!GroupsMeet(p0, p1)) return false;
    if ((p0->m_collisionFilterGroup & kHeldGroups) && (p1->m_collisionFilterGroup & kHeldGroups)) return false;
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

namespace detail {

void InstallContactHooks(PhysicsWorld& world, btDiscreteDynamicsWorld& bullet) {
  g_world = &world;
  gContactStartedCallback = &ManifoldStartedHook;
  gContactEndedCallback = &ManifoldEndedHook;
  gCompoundChildShapePairCallback = &ChildPairHook;
  gCompoundCompoundChildShapePairCallback = &ChildPairHook;
  static PairFilter filter;
  bullet.getPairCache()->setOverlapFilterCallback(&filter);
}

void RemoveContactHooks(PhysicsWorld& world) {
  if (g_world != &world) return;
  g_world = nullptr;
  gContactStartedCallback = nullptr;
  gContactEndedCallback = nullptr;
  gCompoundChildShapePairCallback = nullptr;
  gCompoundCompoundChildShapePairCallback = nullptr;
}

}  // namespace detail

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

// --- pairs of held objects ---------------------------------------------------------------------
//
// Kinematic bodies and static colliders (held objects) may still need to hear of each other:
// a trigger begins with any collider as long as one side has a body. Bullet would look at every
// such pair each step although neither side moves, so held pairs are kept out of its pair cache
// and tested here, before the step, whenever one side entered the simulation or took a new pose.
// A pair begins when the surfaces meet (a point at distance <= 0), stays while they are within
// Bullet's contact margin, and ends when a test finds them apart or either side leaves.

void PhysicsWorld::Changed(Rigidbody& b) {
  BodyState& s = *b.state_;
  s.changedStep = w_->stepSerial;
  if (s.dynamic || s.changedListed) return;
  s.changedListed = true;
  s.changedIndex = w_->changedBodies.size();
  w_->changedBodies.push_back(&b);
}

void PhysicsWorld::Changed(Collider& c) {
  ColliderState& cs = *c.state_;
  cs.changedStep = w_->stepSerial;
  if (cs.changedListed) return;
  cs.changedListed = true;
  cs.changedIndex = w_->changedStatics.size();
  w_->changedStatics.push_back(&c);
}

void PhysicsWorld::UnlistChanged(Rigidbody& b) {
  BodyState& s = *b.state_;
  if (!s.changedListed) return;
  s.changedListed = false;
  detail::SwapRemove(w_->changedBodies, s.changedIndex,
                     [](Rigidbody& moved, std::size_t i) { moved.state_->changedIndex = i; });
}

void PhysicsWorld::UnlistChanged(Collider& c) {
  ColliderState& cs = *c.state_;
  if (!cs.changedListed) return;
  cs.changedListed = false;
  detail::SwapRemove(w_->changedStatics, cs.changedIndex,
                     [](Collider& moved, std::size_t i) { moved.state_->changedIndex = i; });
}

void PhysicsWorld::TouchHeld() {
  detail::WorldState& w = *w_;
  if (w.changedBodies.empty() && w.changedStatics.empty()) return;
  auto& objects = w.heldObjects;  // that are still held and in the simulation
  objects.clear();
  for (Rigidbody* b : w.changedBodies) {
    BodyState& s = *b->state_;
    s.changedListed = false;
    if (s.inWorld && !s.dynamic) objects.push_back(s.rb.get());
  }
  for (Collider* c : w.changedStatics) {
    ColliderState& cs = *c->state_;
    cs.changedListed = false;
    if (!cs.body && cs.inWorld) objects.push_back(cs.object.get());
  }
  w.changedBodies.clear();
  w.changedStatics.clear();
  // Boxes first, so that two objects that both moved find each other where they are now.
  for (const btCollisionObject* o : objects) w.world.updateSingleAabb(const_cast<btCollisionObject*>(o));
  for (const btCollisionObject* o : objects) TestHeld(o);
}

namespace {
std::uint32_t SerialA(std::uint64_t key) { return static_cast<std::uint32_t>(key >> (kSerialBits + 2)); }
std::uint32_t SerialB(std::uint64_t key) { return static_cast<std::uint32_t>((key >> 1) & 0xffffffffu); }

void Unlist(std::unordered_map<std::uint32_t, std::vector<std::uint64_t>>& index, std::uint32_t serial,
            std::uint64_t key) {
  auto it = index.find(serial);
  if (it == index.end()) return;
  std::erase(it->second, key);
  if (it->second.empty()) index.erase(it);
}
}  // namespace

void PhysicsWorld::TestHeld(const btCollisionObject* x) {
  detail::WorldState& w = *w_;
  const btBroadphaseProxy* px = x->getBroadphaseHandle();
  if (!px) return;
  // The held objects whose boxes meet this one's.
  struct Candidates final : btBroadphaseAabbCallback {
    const btBroadphaseProxy* self;
    std::vector<const btCollisionObject*>* found;
    bool process(const btBroadphaseProxy* proxy) override {
      if (proxy == self || !(proxy->m_collisionFilterGroup & kHeldGroups) || !GroupsMeet(self, proxy)) return true;
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const int kind = o->getUserIndex();
      if (kind == detail::kOwnerBody || kind == detail::kOwnerStatic) found->push_back(o);
      return true;
    }
  } candidates;
  candidates.self = px;
  candidates.found = &w.heldCandidates;
  w.heldCandidates.clear();
  w.world.getBroadphase()->aabbTest(px->m_aabbMin, px->m_aabbMax, candidates);

  // Each pair of colliders found within the margin, with its nearest distance.
  using Near = detail::WorldState::HeldNear;
  auto& near = w.heldNear;
  near.clear();
  struct Points final : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world;
    const btCollisionObject* x;
    std::vector<Near>* near;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      const bool xFirst = w0->getCollisionObject() == x;
      Collider* mine = world->Resolve(xFirst ? w0->getCollisionObject() : w1->getCollisionObject(),
                                      xFirst ? index0 : index1);
      Collider* other = world->Resolve(xFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                       xFirst ? index1 : index0);
      if (!mine || !other || mine == other) return 0;
      const btScalar d = cp.getDistance();
      if (d > gContactBreakingThreshold) return 0;
      for (Near& n : *near)
        if (n.mine == mine && n.other == other) {
          n.distance = std::min(n.distance, d);
          return 0;
        }
      near->push_back({mine, other, d});
      return 0;
    }
  } points;
  points.world = this;
  points.x = x;
  points.near = &near;
  Collider* single = const_cast<Collider*>(SingleCollider(x));
  const btCollisionShape* shapeX = x->getCollisionShape();
  for (const btCollisionObject* y : w.heldCandidates) {
    Collider* other = const_cast<Collider*>(SingleCollider(y));
    if (single && other && !MayTouch(*single, *other)) continue;
    const btCollisionShape* shapeY = y->getCollisionShape();
    if (single && other && shapeX->isConvex() && shapeY->isConvex()) {
      // Two convex shapes: their distance alone tells (GJK, without the cost of a contact
      // manifold or a penetration depth).
      const auto* a = static_cast<const btConvexShape*>(shapeX);
      const auto* b = static_cast<const btConvexShape*>(shapeY);
      btGjkEpaSolver2::sResults r;
      const btVector3 guess = y->getWorldTransform().getOrigin() - x->getWorldTransform().getOrigin();
      btScalar d = 0;
      if (btGjkEpaSolver2::Distance(a, x->getWorldTransform(), b, y->getWorldTransform(), guess, r))
        d = r.distance - a->getMargin() - b->getMargin();  // the cores' distance, less the margins
      else if (r.status == btGjkEpaSolver2::sResults::Penetrating)
        d = -gContactBreakingThreshold;
      else
        d = std::numeric_limits<btScalar>::quiet_NaN();
      if (!std::isnan(d)) {
        if (d <= gContactBreakingThreshold) near.push_back({single, other, d});
        continue;
      }
    }
    w.world.contactPairTest(const_cast<btCollisionObject*>(x), const_cast<btCollisionObject*>(y), points);
  }

  // Pairs that touch now: a new one begins when the surfaces have met.
  auto& touching = w.heldTouching;
  touching.clear();
  for (const Near& n : near) {
    if (!n.mine->trigger_ && !n.other->trigger_) continue;  // two held solids never report
    const std::uint32_t sa = n.mine->state_->serial, sb = n.other->state_->serial;
    const std::uint64_t key = PairKey(sa, sb, true);
    auto p = w.pairs.find(key);
    if (p == w.pairs.end()) {
      if (n.distance > 0) continue;  // within the margin but not met: nothing yet
      p = w.pairs.try_emplace(key).first;
      const bool order = sa < sb;
      w.heldBegins.push_back({key, order ? n.mine : n.other, order ? n.other : n.mine});
    }
    touching.push_back(key);
    if (!p->second.held) {
      p->second.held = true;
      w.heldPairsOf[sa].push_back(key);
      w.heldPairsOf[sb].push_back(key);
    }
  }
  // Held pairs of this object's colliders that were not found again have come apart.
  auto release = [&](std::uint32_t serial) {
    auto it = w.heldPairsOf.find(serial);
    if (it == w.heldPairsOf.end()) return;
    auto& apart = w.heldApart;
    apart.clear();
    for (std::uint64_t key : it->second)
      if (std::find(touching.begin(), touching.end(), key) == touching.end()) apart.push_back(key);
    for (std::uint64_t key : apart) {
      Unlist(w.heldPairsOf, SerialA(key), key);
      Unlist(w.heldPairsOf, SerialB(key), key);
      if (auto p = w.pairs.find(key); p != w.pairs.end()) {
        p->second.held = false;
        w.maybeEnded.push_back(key);
      }
    }
  };
  if (x->getUserIndex() == detail::kOwnerBody) {
    for (Collider* c : static_cast<const BodyState*>(x->getUserPointer())->shapeColliders) release(c->state_->serial);
  } else {
    release(static_cast<const ColliderState*>(x->getUserPointer())->serial);
  }
}

void PhysicsWorld::ReleaseHeld(std::uint32_t serial) {
  detail::WorldState& w = *w_;
  auto it = w.heldPairsOf.find(serial);
  if (it == w.heldPairsOf.end()) return;
  const std::vector<std::uint64_t> keys = std::move(it->second);
  w.heldPairsOf.erase(it);
  for (std::uint64_t key : keys) {
    const std::uint32_t a = SerialA(key), b = SerialB(key);
    Unlist(w.heldPairsOf, a == serial ? b : a, key);
    if (auto p = w.pairs.find(key); p != w.pairs.end() && p->second.held) {
      p->second.held = false;
      w.maybeEnded.push_back(key);
    }
  }
}

// --- contact begins ----------------------------------------------------------------------------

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
  for (const auto& hb : w.heldBegins) fresh.push_back({hb.key, nullptr, false, hb.a, hb.b});
  w.heldBegins.clear();
  // 3. Pairs without points end (a swept one a step later, so that the overlap it runs into
  //    right after does not begin again).
  std::vector<std::uint64_t> keep;
  for (std::uint64_t key : w.maybeEnded) {
    auto p = w.pairs.find(key);
    if (p == w.pairs.end() || p->second.count > 0 || p->second.held) continue;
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
    std::vector<std::pair<const btCollisionObject*, int>>* hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != me && (meTrigger || !o->hasContactResponse());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
      hits->emplace_back(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      return m_closestHitFraction;  // keep every hit
    }
  };
  if (w_->fast.empty()) return;
  auto& triggers = w_->triggers;
  if (triggersStale_) {
    triggersStale_ = false;
    triggers.clear();
    const btCollisionObjectArray& objects = w_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (!objects[i]->hasContactResponse()) triggers.push_back(objects[i]);
  }
  // With few triggers in the world a solid body's path is checked against each of their boxes
  // (what Bullet's sweep does after its broadphase walk); with many, through the broadphase.
  constexpr std::size_t kFewTriggers = 32;
  auto& hits = w_->sweepHits;
  for (Rigidbody* b : w_->fast) {
    BodyState& s = *b->state_;
    if (!s.trigger && triggers.empty()) continue;  // a solid body only looks for triggers
    const btTransform& now = s.rb->getWorldTransform();
    if ((now.getOrigin() - s.prevPose.getOrigin()).length2() <= s.ccdRadius * s.ccdRadius) continue;
    Collider* self = s.shapeColliders.empty() ? nullptr : s.shapeColliders[0];
    if (!self) continue;
    hits.clear();
    Callback cb;
    cb.self = this;
    cb.me = s.rb.get();
    cb.meTrigger = s.trigger;
    cb.hits = &hits;
    btSphereShape sphere(s.ccdRadius);
    btTransform from(btQuaternion::getIdentity(), s.prevPose.getOrigin());
    btTransform to(btQuaternion::getIdentity(), now.getOrigin());
    if (s.trigger || triggers.size() > kFewTriggers) {
      w_->world.convexSweepTest(&sphere, from, to, cb);
    } else {
      const btVector3 reach(s.ccdRadius, s.ccdRadius, s.ccdRadius);
      for (btCollisionObject* o : triggers) {
        if (o == cb.me) continue;
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        lo -= reach;
        hi += reach;
        btScalar lambda = 1;
        btVector3 normal;
        if (!btRayAabb(from.getOrigin(), to.getOrigin(), lo, hi, lambda, normal)) continue;
        btCollisionWorld::objectQuerySingle(&sphere, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                            w_->world.getDispatchInfo().m_allowedCcdPenetration);
      }
    }
    for (const auto& [o, child] : hits) {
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

}  // namespace engine
