#pragma once
// Drags over its interface element move the zoom camera over the ground: every drag event
// moves it by exactly _speed world units against the finger (screen right is world +x, screen
// up world +z), whatever the length of the movement. The zoom camera moves also while it is
// not live; entering the zoom view puts it back at its start.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/ui/PointerHandlers.h"

class CameraController;

class SwipeCameraMoving : public engine::Component, public engine::PointerDragHandler, public engine::Injectable {
  SALVO_REFLECT(SwipeCameraMoving);

 public:
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void Inject(engine::Injector& in) override;

 private:
  float _speed = 0;
  engine::Ref<CameraController> _cameraController;
};
