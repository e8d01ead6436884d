/*
 * Gives Bullet a box sized by `size_` and the transform's scale. The shape, nearest point and
 * inner radius start from the same scaled half sizes, so they agree.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/Registry.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
}

SALVO_COMPONENT(BoxCollider) {
  t.Base<Collider>();
  t.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

// A negative size counts as positive, and no side gets thinner than kMinSize: size -2 at scale 3
// gives a half size of 3.
Vector3 BoxCollider::LocalExtents() const { return glm::max(glm::abs(size_) * Scale() * 0.5f, Vector3(kMinSize)); }

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
  const Vector3 e = LocalExtents();
  auto shape = std::make_unique<btBoxShape>(detail::ToBt(e));
  // The margin shrinks with thin boxes so that it stays inside them: a smallest half size of 0.1
  // gives 0.025, not 0.04.
  shape->setMargin(std::min(0.04f, 0.25f * std::min({e.x, e.y, e.z})));
  return shape;
}

Vector3 BoxCollider::LocalClosestPoint(const Vector3& p) const {
  const Vector3 e = LocalExtents();
  return glm::clamp(p, -e, e);
}

float BoxCollider::InnerRadius() const {
  const Vector3 e = LocalExtents();
  return std::min({e.x, e.y, e.z});
}

}  // namespace engine
