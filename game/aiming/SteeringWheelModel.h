#pragma once
// The 3D steering-wheel model: turns about its own up axis by every angle its wheel reports.
// The two subclasses receive the scene's wheel of their type through injection.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "game/aiming/SteeringWheelUI.h"

class SteeringWheelModel : public engine::Component {
  SALVO_REFLECT(SteeringWheelModel);

 public:
  SteeringWheelModel() = default;
  SteeringWheelModel(const SteeringWheelModel&) = default;

  SteeringWheelUI* Wheel() const { return _steeringWheelUI.Get(); }

 protected:
  virtual void Init(SteeringWheelUI& steeringWheelUI);
  void OnDestroy() override;
  virtual void Rotate(float angle);

  engine::Ref<SteeringWheelUI> _steeringWheelUI;
};
