#pragma once
// A ray: an origin and a direction of length 1 (cameras cast them through screen points,
// physics casts them into the world).

#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0, 0, 1};
  Ray() = default;
  // The direction is normalised; a zero direction stays zero.
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(math::Normalized(d)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
