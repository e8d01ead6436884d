#pragma once
// Bullet-side state of bodies, colliders and the world; included by the physics sources only.

#include "engine/math/Math.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Rigidbody;
class Collider;
class Transform;
class PhysicsWorld;

namespace detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Kind of owner stored in btCollisionObject::getUserIndex().
enum OwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerStatic = 2 };

// Broadphase groups: which kinds of objects can ever need a contact. Dynamic bodies meet
// everything; kinematic and static solids meet no other kinematic or static solid (no event
// could come of it); triggers meet whatever they could report.
enum FilterGroup : int {
  kGroupDynamic = 1 << 6,
  kGroupKinematic = 1 << 7,
  kGroupStatic = 1 << 8,
  kGroupKinematicTrigger = 1 << 9,
  kGroupStaticTrigger = 1 << 10,
};
inline int MaskFor(int group) {
  switch (group) {
    case kGroupKinematic: return kGroupDynamic | kGroupKinematicTrigger | kGroupStaticTrigger;
    case kGroupStatic: return kGroupDynamic | kGroupKinematicTrigger;
    case kGroupKinematicTrigger:
      return kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupKinematicTrigger | kGroupStaticTrigger;
    case kGroupStaticTrigger: return kGroupDynamic | kGroupKinematic | kGroupKinematicTrigger;
    default: return -1;
  }
}

struct BodyState;

// Receives the pose of an awake dynamic body after each step.
struct BodyMotion final : btMotionState {
  BodyState* state = nullptr;
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  Transform* transform = nullptr;  // the owner's
  BodyMotion motion;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<Collider*> colliders;       // attached, oldest first
  std::vector<Collider*> shapeColliders;  // the colliders in the simulated shape; compound child order
  std::size_t index = 0;  // in the world's list of bodies
  bool inWorld = false;
  bool dirty = false;    // queued in the world's list
  bool rebuild = false;  // must leave and re-enter the simulation
  bool moved = false;    // wrote its pose this step
  bool forced = false;   // queued with forces for the next step
  bool nested = false;   // below another body
  int depth = 0;
  bool dynamic = false;  // as simulated now
  bool trigger = false;  // every collider is a trigger
  float ccdRadius = 0;
  std::uint64_t syncedVersion = 0;
  Vector3 syncedScale{1.0f};
  btVector3 prevVelocity{0, 0, 0};
  btTransform prevPose = btTransform::getIdentity();
};

struct ColliderState {
  Collider* owner = nullptr;
  std::uint32_t serial = 0;
  Rigidbody* body = nullptr;  // attached body, null when static
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders only
  std::vector<std::uint32_t> ignored;  // serials of the colliders this one ignores
  std::ptrdiff_t staticIndex = -1;      // in the world's list of static colliders, -1 when not there
  bool inWorld = false;
  bool dirty = false;
  bool shapeDirty = true;
  std::uint64_t syncedVersion = 0;
  Vector3 syncedScale{1.0f};
};

}  // namespace detail
}  // namespace engine
