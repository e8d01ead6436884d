/*
 * Turns radius, height and axis into a Bullet capsule and answers the geometric queries about it.
 * These start from Scaled, which gives the radius and half the segment between the cap centres.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/assets/Registry.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
}

SALVO_COMPONENT(CapsuleCollider) {
  t.Base<Collider>();
  t.Field("radius", &CapsuleCollider::radius_);
  t.Field("height", &CapsuleCollider::height_);
  t.Field("direction", &CapsuleCollider::direction_).Range(0, 2);  // x, y or z
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::Scaled(float& radius, float& halfSegment) const {
  const Vector3 s = Scale();
  const int a = direction_;
  // The cross-section stays round, so the larger cross scale wins: along y, scale (2, 1, 3) turns
  // radius 0.5 into 1.5.
  const float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  radius = std::max(std::abs(radius_) * radial, kMinSize);
  // The height includes both caps: height 2 and radius 0.5 at scale 1 leave 0.5. A height below
  // twice the radius leaves 0, a sphere.
  halfSegment = std::max(0.0f, std::abs(height_) * s[a] * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() const {
  float r = 0, h = 0;
  Scaled(r, h);
  // Bullet takes the length between the cap centres, without the caps, hence 2 * h.
  switch (direction_) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, 2 * h);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, 2 * h);
    default: return std::make_unique<btCapsuleShape>(r, 2 * h);
  }
}

Vector3 CapsuleCollider::LocalExtents() const {
  float r = 0, h = 0;
  Scaled(r, h);
  Vector3 e(r);
  e[direction_] += h;
  return e;
}

Vector3 CapsuleCollider::LocalClosestPoint(const Vector3& p) const {
  float r = 0, h = 0;
  Scaled(r, h);
  Vector3 q(0.0f);
  q[direction_] = std::clamp(p[direction_], -h, h);
  const Vector3 d = p - q;
  const float len = glm::length(d);
  // The radius is at least kMinSize, so `len` is above zero when it divides.
  return len <= r ? p : q + d * (r / len);
}

float CapsuleCollider::InnerRadius() const {
  float r = 0, h = 0;
  Scaled(r, h);
  return r;
}

}  // namespace engine
