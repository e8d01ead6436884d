#pragma once
// A box collider: `Size()` along the local axes, around `Center()`.

#include "engine/assets/Reflect.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  SALVO_REFLECT(BoxCollider);
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;
  const Vector3& Size() const { return size_; }
  void SetSize(const Vector3& s);

 private:
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  Vector3 LocalExtents() const override;
  Vector3 LocalClosestPoint(const Vector3& p) const override;
  float InnerRadius() const override;
  Vector3 size_{1.0f};
};

}  // namespace engine
