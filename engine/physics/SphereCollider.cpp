/*
 * Supplies a sphere's collision shape, extents and closest point, all sized by ScaledRadius so
 * that the three agree.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/assets/Registry.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
}

SALVO_COMPONENT(SphereCollider) {
  t.Base<Collider>();
  t.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

float SphereCollider::ScaledRadius() const {
  const Vector3 s = Scale();
  return std::max(std::abs(radius_) * std::max({s.x, s.y, s.z}), kMinSize);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
  return std::make_unique<btSphereShape>(ScaledRadius());
}

Vector3 SphereCollider::LocalExtents() const { return Vector3(ScaledRadius()); }

Vector3 SphereCollider::LocalClosestPoint(const Vector3& p) const {
  const float r = ScaledRadius();
  const float d = glm::length(p);
  // The radius is at least kMinSize, so the division only runs with d > 0. With r = 1, (0, 0, 4)
  // comes back as (0, 0, 1).
  return d <= r ? p : p * (r / d);
}

}  // namespace engine
