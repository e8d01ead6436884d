#pragma once
// Moves its scene object sideways along its own right direction; a control of the scene may
// be bound to Move. No game code calls it.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

namespace Korvane {

class ZoomCamera : public engine::Component {
  SALVO_REFLECT(ZoomCamera);

 public:
  // Moves by delta x _moveSpeed x the frame time along the object's right direction.
  void Move(float delta);

 private:
  float _moveSpeed = 1;
};

}  // namespace Korvane
