/*
 * Slides its object along its normalized right direction at a speed that does not depend on the
 * frame rate.
 */
#include "game/cameras/ZoomCamera.h"

#include "engine/assets/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Korvane {

SALVO_COMPONENT(ZoomCamera) {
  t.Field("_moveSpeed", &ZoomCamera::_moveSpeed);
  t.Operation("Move", &ZoomCamera::Move);
}

void ZoomCamera::Move(float delta) {
  engine::Transform& tr = GetTransform();
  const engine::Vector3 right = tr.Right();
  const float length = engine::math::Magnitude(right);
  const engine::Vector3 direction = length > 1e-5f ? right / length : engine::Vector3(0.0f);
  // With delta 1, _moveSpeed 2 and a frame of 0.02 s the step is 0.04 units.
  tr.SetPosition(tr.Position() + direction * (delta * _moveSpeed * engine::Time::DeltaTime()));
}

}  // namespace Korvane
