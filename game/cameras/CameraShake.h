#pragma once
// Shakes its scene object (its local position) on each shot of the cannon: for shakeDuration
// seconds of game time the object moves towards random points within shakeMagnitude of its
// rest position, then it is put back exactly at rest.
//
// A shot during a shake restarts the shared timer: the shake then lasts shakeDuration from
// the latest shot. One routine runs at a time (a second routine on the same timer would count
// each frame twice and end early).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "engine/math/Math.h"

class Cannon;
class Projectile;

namespace Korvane {

class CameraShake : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(CameraShake);

 public:
  // Starts a shake (also an editor button for trying it out).
  void TriggerShake();
  bool IsShaking() const { return _shaking.IsRunning(); }
  engine::Vector3 InitialPosition() const { return initialPosition; }

  void Inject(engine::Injector& in) override;

  float shakeMagnitude = 0.7f;
  float shakeDuration = 0.5f;

 protected:
  void OnFirstFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnShoot(Projectile* projectile);
  engine::Routine Shake();

  engine::Ref<Cannon> _cannon;

  engine::Vector3 initialPosition{0.0f};
  float _timer = 0;
  bool _started = false;
  engine::RoutineHandle _shaking;
};

}  // namespace Korvane
