// Queries: ray casts and sphere overlaps, filtered by layer mask and trigger choice.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::FromBt;
using detail::ToBt;

bool PhysicsWorld::Accepts(const Collider* c, std::uint32_t mask, bool hitTriggers) const {
  return c && (mask & LayerMask::Bit(c->Layer())) && (hitTriggers || !c->trigger_);
}

// --- queries ------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  Flush();
  return CastRay(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::RaycastPath(std::span<const Vector3> points, RaycastHit& hit, std::uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
  Flush();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector3 direction = points[i] - points[i - 1];
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len)) continue;
    if (CastRay(points[i - 1], direction, hit, len, layerMask, triggers)) return true;
  }
  return false;
}

bool PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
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

// Whether the sphere (centre c, squared radius r2) holds all of the box lo..hi (+1), misses it
// (-1), or its surface crosses it (0). With the box around a shape, the first two answers are
// the shape's own, so the shape need not be looked at.
inline int SphereAgainstBox(const btVector3& c, btScalar r2, const btVector3& lo, const btVector3& hi) {
  btScalar nearest = 0, farthest = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar below = lo[i] - c[i], above = c[i] - hi[i];  // > 0 when the centre is outside
    const btScalar out = below > 0 ? below : above > 0 ? above : 0;
    const btScalar across = std::max(std::abs(below), std::abs(above));
    nearest += out * out;
    farthest += across * across;
  }
  if (farthest <= r2) return 1;
  if (nearest > r2) return -1;
  return 0;
}

}  // namespace

namespace {

// Oldest collider first: hundreds of hits are put in order of their serials by a radix sort
// (8 bits a pass, as many passes as the largest serial needs); a few by std::sort.
void SortBySerial(std::vector<detail::WorldState::Found>& v, std::vector<detail::WorldState::Found>& scratch) {
  using Found = detail::WorldState::Found;
  if (v.size() < 64) {
    std::sort(v.begin(), v.end(), [](const Found& x, const Found& y) { return x.serial < y.serial; });
    return;
  }
  std::uint32_t largest = 0;
  for (const Found& f : v) largest = std::max(largest, f.serial);
  scratch.resize(v.size());
  for (unsigned shift = 0; shift < 32 && (largest >> shift) != 0; shift += 8) {
    std::size_t start[257] = {};
    for (const Found& f : v) ++start[((f.serial >> shift) & 0xffu) + 1];
    for (std::size_t i = 1; i < 257; ++i) start[i] += start[i - 1];
    for (const Found& f : v) scratch[start[(f.serial >> shift) & 0xffu]++] = f;
    v.swap(scratch);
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
  using Found = detail::WorldState::Found;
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
    // A static or held object's broadphase box is the one around its shape where it is now (set
    // when it entered or moved), so most objects are decided from that box alone; only those
    // the sphere's surface crosses have their shape tested. A moving body's box may lag its
    // pose, so its shape is always tested.
    bool Touching(const btBroadphaseProxy* proxy, btCollisionObject* o) const {
      if (o->isStaticOrKinematicObject())
        if (const int side = SphereAgainstBox(c, r * r, proxy->m_aabbMin, proxy->m_aabbMax)) return side > 0;
      return Touching(o->getCollisionShape(), o->getWorldTransform(), o);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!(static_cast<std::uint32_t>(o->getUserIndex3()) & mask)) return true;  // no collider on the mask
      switch (o->getUserIndex()) {
        case detail::kOwnerStatic: {
          if (!hitTriggers && !o->hasContactResponse()) break;
          if (!Touching(proxy, o)) break;
          found->push_back({static_cast<std::uint32_t>(o->getUserIndex2()), nullptr});  // serial
          break;
        }
        case detail::kOwnerBody: {
          if (o->getUserIndex2() >= 0) {  // one collider: everything needed is on the Bullet object
            if (!hitTriggers && !o->hasContactResponse()) break;
            if (!Touching(proxy, o)) break;
            found->push_back({static_cast<std::uint32_t>(o->getUserIndex2()), nullptr});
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
  std::vector<Found>& found = w_->found;
  found.clear();
  cb.self = this;
  cb.probe = &probe;
  cb.c = ToBt(center);
  cb.r = r;
  cb.mask = layerMask;
  cb.hitTriggers = hitTriggers;
  cb.found = &found;
  const btVector3 e(r, r, r);
  w_->world.getBroadphase()->aabbTest(cb.c - e, cb.c + e, cb);
  out.reserve(found.size());
  // A hit found by its serial alone (null collider) is looked up among the registered colliders.
  const std::vector<Collider*>& bySerial = w_->colliderBySerial;
  const auto Resolve = [&bySerial](const Found& f) {
    return f.collider ? f.collider : f.serial < bySerial.size() ? bySerial[f.serial] : nullptr;
  };
  if (found.size() >= 64) {
    // The pieces of one building were made together, so their serials lie close: laid out by
    // serial in a table as long as their span, they come out in order without a sort.
    std::uint32_t lo = found[0].serial, hi = found[0].serial;
    for (const Found& f : found) {
      lo = std::min(lo, f.serial);
      hi = std::max(hi, f.serial);
    }
    const std::size_t span = std::size_t(hi - lo) + 1;
    if (span <= 4 * found.size()) {
      auto& table = w_->foundBySerial;
      table.assign(span, nullptr);
      for (const Found& f : found) table[f.serial - lo] = Resolve(f);  // a collider found twice lands once
      for (Collider* c : table)
        if (c) out.push_back(c);
      return out;
    }
  }
  SortBySerial(found, w_->foundSorted);
  for (const Found& f : found)
    if (Collider* c = Resolve(f); c && (out.empty() || out.back() != c)) out.push_back(c);
  return out;
}

}  // namespace engine
