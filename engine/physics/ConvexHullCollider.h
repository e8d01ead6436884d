#pragma once
// A convex collider: the convex hull of `Points()`, given in the object's local space around
// `Center()` (the broken pieces of buildings, rocks). Points inside the hull add nothing; fewer
// than four points that are not all in one plane make no volume, so the collider then stands
// for a tiny box at its centre and says so in the log.

#include "engine/assets/Reflect.h"
#include "engine/physics/Collider.h"

#include <memory>
#include <vector>

class btConvexHullShape;

namespace engine {

class ConvexHullCollider final : public Collider {
  SALVO_REFLECT(ConvexHullCollider);

 public:
  ConvexHullCollider();
  ConvexHullCollider(const ConvexHullCollider& other);
  ~ConvexHullCollider() override;

  const std::vector<Vector3>& Points() const { return points_; }
  void SetPoints(std::vector<Vector3> points);
  // The box of the hull's points as they stand in the world (tighter than a turned local box).
  engine::Bounds Bounds() const override;

 private:
  // The hull after the object's scale, in the shape's frame; made on first need.
  const btConvexHullShape& Hull() const;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  Vector3 LocalExtents() const override;
  Vector3 LocalClosestPoint(const Vector3& p) const override;
  float InnerRadius() const override;

  std::vector<Vector3> points_;
  mutable std::unique_ptr<btConvexHullShape> hull_;
  mutable Vector3 hullScale_{0.0f};
};

}  // namespace engine
