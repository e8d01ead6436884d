#pragma once
// The nearest hit of a ray cast, and how queries treat trigger colliders.

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;

enum class QueryTriggerInteraction {
  UseGlobal,  // the world's "queries hit triggers" setting (true unless changed)
  Ignore,     // trigger colliders are passed over
  Collide,    // trigger colliders are hit
};

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, null when static
};

}  // namespace engine
