#pragma once
// A capsule collider.

#include "engine/assets/Reflect.h"
#include "engine/physics/Collider.h"

namespace engine {

// A cylinder of `Height() - 2 * Radius()` with half spheres at its ends, along the
// local axis `Direction()` (0 = x, 1 = y, 2 = z).
class CapsuleCollider final : public Collider {
  SALVO_REFLECT(CapsuleCollider);
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider&) = default;
  float Radius() const { return radius_; }
  void SetRadius(float r);
  float Height() const { return height_; }
  void SetHeight(float h);
  int Direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  void Scaled(float& radius, float& halfSegment) const;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  Vector3 LocalExtents() const override;
  Vector3 LocalClosestPoint(const Vector3& p) const override;
  float InnerRadius() const override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
