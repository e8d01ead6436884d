/*
 * Turns each drag event into a fixed-length step of the zoom camera, using only the drag's
 * direction.
 */
#include "game/cameras/SwipeCameraMoving.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "game/cameras/CameraController.h"

SALVO_COMPONENT(SwipeCameraMoving) { t.Field("_speed", &SwipeCameraMoving::_speed); }

void SwipeCameraMoving::Inject(engine::Injector& in) { in.Into(_cameraController); }

void SwipeCameraMoving::OnPointerDrag(const engine::PointerEvent& e) {
  const engine::Vector3 move(e.delta.x, 0.0f, e.delta.y);
  const float length = engine::math::Magnitude(move);
  // A delta of (3, 4) has length 5 and gives (0.6, 0, 0.8); a near-zero delta gives no move
  // instead of a division by zero.
  const engine::Vector3 direction = length > 1e-5f ? move / length : engine::Vector3(0.0f);
  engine::Transform& zoom = _cameraController->ZoomCamera();
  zoom.SetPosition(zoom.Position() - direction * _speed);
}
