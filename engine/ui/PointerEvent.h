#pragma once
// What a pointer handler is told about a press, a drag step, a release or a click.
// Positions are screen pixels from the bottom-left corner.

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
  int pointerId = 0;          // the mouse is 0; touch fingers have their own ids
  Vector2 position{0.0f};     // where the pointer is now
  Vector2 delta{0.0f};        // movement since this pointer's previous event
  Vector2 pressPosition{0.0f};
  Ref<SceneObject> pressed;   // the object that took the press (null when nothing did)
  // Presses that reached a 3D collider: the object of that collider and the point hit.
  bool onWorldObject = false;
  Vector3 worldPosition{0.0f};
};

}  // namespace engine
