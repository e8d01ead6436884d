#pragma once
// Static ground with height: a square grid of `count` x `count` heights (row by row from -z to
// +z, each row from -x to +x) spread over `size` metres in x and in z, centred on the object.
// Heights are metres above the object. A grid that is not count x count heights, fewer than two
// a side or a height that is not finite stands for a flat grid of zeros and says so in the log.

#include "engine/assets/Reflect.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

class HeightfieldCollider final : public Collider {
  SALVO_REFLECT(HeightfieldCollider);

 public:
  HeightfieldCollider();
  HeightfieldCollider(const HeightfieldCollider& other);
  ~HeightfieldCollider() override;

  void SetGrid(float size, int count, std::vector<float> heights);
  float Size() const { return size_; }
  int Count() const { return count_; }
  // The height of the ground at (x, z) in the object's frame (bilinear between the samples,
  // as the collider's triangles are along their edges; the edge heights outside).
  float HeightAt(float x, float z) const;

 private:
  // The heights in use: the grid, or zeros when it is not right.
  const std::vector<float>& Heights() const;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  Vector3 LocalExtents() const override;
  Vector3 LocalClosestPoint(const Vector3& p) const override;
  float InnerRadius() const override;

  float size_ = 100;
  int count_ = 2;
  std::vector<float> heights_;
  // What Bullet reads (it keeps a pointer to the data, not a copy).
  mutable std::vector<float> data_;
};

}  // namespace engine
