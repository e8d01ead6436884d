#pragma once
// The turning wheel: its value is the cannon's horizontal turn in degrees. In the tutorial it
// teaches the second step: counter-clockwise only, one and a half turns.

#include "game/aiming/SteeringWheelUI.h"

class RotationSteeringWheelUI : public SteeringWheelUI {
  SALVO_REFLECT(RotationSteeringWheelUI);

 public:
  void InstallBindings(engine::Injector& container) override;

 protected:
  bool CanRotate() const override;
  bool CanRotateAtAngle(float angle) const override { return angle < 0.0f; }
};
