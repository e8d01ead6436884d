#pragma once
// Drives a WheelSound from the wheel that its object's wheel model follows: the first turn
// after a rest calls Play with the turn's direction (which picks the source), `_restTime`
// seconds without a turn call Stop. Placed on the 3D wheel model, next to its
// SteeringWheelModel and WheelSound.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "game/aiming/SteeringWheelUI.h"
#include "game/aiming/WheelSound.h"

class WheelTurnSound : public engine::Component {
  SALVO_REFLECT(WheelTurnSound);

 public:
  WheelTurnSound() = default;
  WheelTurnSound(const WheelTurnSound&) = default;

  bool IsTurning() const { return _turning; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnWheelRotate(float angle);

  float _restTime = 0.15f;
  engine::Ref<WheelSound> _sound;
  engine::Ref<SteeringWheelUI> _wheel;
  bool _turning = false;
  float _direction = 0;
  double _lastTurn = 0;
};
