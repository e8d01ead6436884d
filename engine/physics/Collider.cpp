/*
 * Ties a collider's settings and transform to the physics world. Enabling registers it, and
 * disabling or destroying it unregisters it; `state_` marks that it takes part, and the setters
 * tell the world of changes only then. Bounds and nearest points need no world: they place the
 * subclass's local answers by the current transform.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {
// Axis-aligned box around a box of half size `e` turned by `q` and centred on `c`.
Bounds Turned(const Vector3& c, const Quaternion& q, const Vector3& e) {
  const glm::mat3 r = glm::mat3_cast(q);
  Vector3 w(0.0f);
  // The columns of `r` are the box's axes in the world; summing their absolute parts gives its
  // reach. A half size of (1, 1, 1) turned 45 degrees about z reaches about 1.41 in x and y.
  for (int i = 0; i < 3; ++i) w += glm::abs(r[i]) * e[i];
  return {c, w};
}
}  // namespace

SALVO_COMPONENT(Collider) {
  t.Field("isTrigger", &Collider::trigger_);
  t.Field("center", &Collider::center_);
}

Collider::Collider() = default;
Collider::Collider(const Collider&) = default;
Collider::~Collider() {
  if (state_ && world_) world_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (state_) world_->MarkCollider(*this, true);
}

void Collider::SetCenter(const Vector3& c) {
  center_ = c;
  if (state_) world_->MarkCollider(*this, true);
}

void Collider::ShapeChanged() {
  if (!state_) return;
  // Only a size change makes the shape stale; moving the centre does not, as shapes are built
  // around their own origin.
  state_->shapeDirty = true;
  world_->MarkCollider(*this, true);
}

Vector3 Collider::Scale() const { return glm::abs(GetTransform().LossyScale()); }
Vector3 Collider::ShapePosition() const { return GetTransform().TransformPoint(center_); }
Quaternion Collider::ShapeRotation() const { return GetTransform().Rotation(); }
int Collider::Layer() const { return GetSceneObject().Layer(); }

Rigidbody* Collider::AttachedRigidbody() const {
  if (state_) return state_->body;
  return GetComponentInParent<Rigidbody>();
}

engine::Bounds Collider::Bounds() const { return Turned(ShapePosition(), ShapeRotation(), LocalExtents()); }

Vector3 Collider::ClosestPoint(const Vector3& p) const {
  const Quaternion q = ShapeRotation();
  const Vector3 c = ShapePosition();
  // Only the rotation and position are undone, because the local sizes already include the scale.
  return c + q * LocalClosestPoint(glm::inverse(q) * (p - c));
}

void Collider::OnEnable() {
  world_ = &GetEngine().GetModule<PhysicsWorld>();
  world_->Register(*this);
}

void Collider::OnDisable() {
  if (world_ && state_) world_->Unregister(*this);
}

}  // namespace engine
