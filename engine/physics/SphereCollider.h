#pragma once
// A sphere collider; the radius scales with the largest axis of the object's scale.

#include "engine/assets/Reflect.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  SALVO_REFLECT(SphereCollider);
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;
  float Radius() const { return radius_; }
  void SetRadius(float r);

 private:
  float ScaledRadius() const;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  Vector3 LocalExtents() const override;
  Vector3 LocalClosestPoint(const Vector3& p) const override;
  float InnerRadius() const override { return ScaledRadius(); }
  float radius_ = 0.5f;
};

}  // namespace engine
