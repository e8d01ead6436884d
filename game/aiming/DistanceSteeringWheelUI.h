#pragma once
// The elevation wheel: its value is the barrel's negated elevation, kept at -0.1 or below.
// In the tutorial it teaches the first step: clockwise only, one full turn.

#include "game/aiming/SteeringWheelUI.h"

class DistanceSteeringWheelUI : public SteeringWheelUI {
  SALVO_REFLECT(DistanceSteeringWheelUI);

 public:
  void Initialize(const engine::Vector3& pos, float min, float max) override;
  void InstallBindings(engine::Injector& container) override;

 protected:
  bool CanRotate() const override { return _sumAngle < 360.0f; }
  bool CanRotateAtAngle(float angle) const override { return angle > 0.0f; }
};
