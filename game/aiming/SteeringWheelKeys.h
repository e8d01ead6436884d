#pragma once
// Keyboard aiming for desktop play, on a steering wheel's object: the arrow keys turn the wheel
// through its drag rules (tutorial order and direction, limits, both value notifications, the
// wheel model turning). Left and right turn the turning wheel (right turns the cannon right),
// up and down the elevation wheel (up raises the barrel). The keys act only where a finger
// could turn the wheel (engine::KeysReach): not behind an open window, not once the wheel's
// touch area is off.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "game/aiming/SteeringWheelUI.h"

class SteeringWheelKeys : public engine::Component {
  SALVO_REFLECT(SteeringWheelKeys);

 public:
  SteeringWheelKeys() = default;
  SteeringWheelKeys(const SteeringWheelKeys&) = default;

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Ref<SteeringWheelUI> _wheel;
  // Degrees of wheel turn per second while a key is held.
  float _degreesPerSecond = 240.0f;
};
