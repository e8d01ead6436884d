#include "game/cameras/CameraShake.h"

#include "engine/assets/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "game/aiming/Cannon.h"
#include "toolkit/services/ComfortSettings.h"

namespace Korvane {

namespace {
// Frame times summed in float drift by a few millionths of a second over a shake; a timer
// this close to the duration counts as having reached it, so a shake never runs a frame long.
constexpr float kTimeTolerance = 1e-5f;
}  // namespace

SALVO_COMPONENT(CameraShake) {
  t.Field("shakeMagnitude", &CameraShake::shakeMagnitude);
  t.Field("shakeDuration", &CameraShake::shakeDuration);
  t.Operation("TriggerShake", &CameraShake::TriggerShake);
}

void CameraShake::Inject(engine::Injector& in) { in.Into(_cannon); }

void CameraShake::OnFirstFrame() {
  if (!_started) initialPosition = GetTransform().LocalPosition();
  _started = true;
  _cannon->onShoot.Add(this, &CameraShake::OnShoot);
}

void CameraShake::OnDestroy() {
  if (_cannon) _cannon->onShoot.Remove(this, &CameraShake::OnShoot);
}

void CameraShake::OnShoot(Projectile*) { TriggerShake(); }

void CameraShake::TriggerShake() {
  if (!_started) {  // a shake asked for before the first frame still knows where rest is
    initialPosition = GetTransform().LocalPosition();
    _started = true;
  }
  _shaking.Stop();
  _shaking = StartRoutine(Shake());
}

void CameraShake::OnDisable() {
  // The routine ends with the object; the view must not stay off its rest position.
  if (_shaking.IsRunning()) {
    _shaking.Stop();
    GetTransform().SetLocalPosition(initialPosition);
  }
}

engine::Routine CameraShake::Shake() {
  _timer = 0;
  const float magnitude = shakeMagnitude * ComfortSettings::ShakeScale();  // the player may ask for less
  while (_timer < shakeDuration - kTimeTolerance) {
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 target = initialPosition + engine::Random::InsideUnitSphere() * magnitude;
    const engine::Vector3 current = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition(current + (target - current) * engine::math::Clamp01(dt * 3));
    _timer += dt;
    co_await engine::NextFrame();
  }
  GetTransform().SetLocalPosition(initialPosition);
}

}  // namespace Korvane
