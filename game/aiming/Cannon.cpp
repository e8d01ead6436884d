#include "game/aiming/Cannon.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/inject/Injector.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/aiming/ShootButton.h"
#include "game/combat/Projectile.h"
#include "toolkit/services/HapticsManager.h"

#include <cmath>

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

void Cannon::Inject(engine::Injector& in) {
  // Kept because Shoot copies shells through this container, so it must outlive the cannon's last
  // shot.
  _container = &in;
  in.Into(_steeringWheelRotation);
  in.Into(_steeringWheelDistance);
}

void Cannon::InstallBindings(engine::Injector& container) { container.BindInstance(*this); }

void Cannon::OnFirstFrame() {
  // Subscribed before Initialize, so a value the wheels report during setup would reach the
  // cannon.
  _steeringWheelRotation->onValueChange.Add(this, &Cannon::OnRotationValueChanged);
  _steeringWheelDistance->onValueChange.Add(this, &Cannon::OnDistanceValueChanged);
  _steeringWheelRotation->Initialize(_rotationWheel->Position(), _leftMin, _leftMax);
  _steeringWheelDistance->Initialize(_distanceWheel->Position(), _rightMin, _rightMax);
  StartRoutine(ReloadRoutine());
}

void Cannon::OnFrame() {
  if (!engine::Input::GetKeyDown(engine::Key::Space)) return;
  if (ShootButton* button = _fireButton.Get()) button->OnFireKey();
  else Shoot();
}

void Cannon::SetFireButton(ShootButton* button) { _fireButton = button; }

void Cannon::OnDestroy() {
  // The wheels may be destroyed before the cannon, hence the null tests.
  if (auto* w = _steeringWheelRotation.Get()) w->onValueChange.Remove(this, &Cannon::OnRotationValueChanged);
  if (auto* w = _steeringWheelDistance.Get()) w->onValueChange.Remove(this, &Cannon::OnDistanceValueChanged);
}

// Writes the negated angle, so 30 is stored as a pitch of -30. The yaw is kept and the roll reset
// to 0. The event comes last, so listeners read the new angle.
void Cannon::SetAngleX(float xAxes) {
  const engine::Vector3 e = _cannonTransform->LocalEulerAngles();
  _cannonTransform->SetLocalEulerAngles({-xAxes, e.y, 0.0f});
  onSettingsChanged.Raise();
}

// Works on world angles, unlike SetAngleX, which is relative to the parent.
void Cannon::SetAngleY(float yAxes) {
  const engine::Vector3 e = _rotatedTransform->EulerAngles();
  _rotatedTransform->SetEulerAngles({e.x, yAxes, 0.0f});
  onSettingsChanged.Raise();
}

float Cannon::Elevation() const { return _cannonTransform->LocalEulerAngles().x; }

float Cannon::GetReachableDistance() const { return Curve().reach; }

Cannon::FlightCurve Cannon::Curve() const {
  const float tr = Elevation() * kDegToRad;
  const float h = _shootPoint->Position().y;
  const float g = engine::Physics::Gravity().y;
  const float v = _force;
  FlightCurve c;
  c.h = h;
  c.tanTheta = std::tan(tr);
  c.g = g;
  // cos²θ and sin²θ as (1 ± cos 2θ) / 2.
  c.denominator = 2.0f * (v * v) * ((1.0f + std::cos(2.0f * tr)) / 2.0f);
  const float sin2 = (1.0f - std::cos(2.0f * tr)) / 2.0f;
  c.reach = std::sin(2.0f * tr) * (v * v) / (-2.0f * g) * (1.0f + std::sqrt(1.0f + (-2.0f * g) * h / ((v * v) * sin2)));
  return c;
}

// y = h + tan(θ) x + g x² / (2 v² cos²θ), with cos²θ as (1 + cos 2θ) / 2.
float Cannon::GetTrajectoryYByX(float x) const { return Curve().Y(x); }

// Folds angles above 180 to negative ones, so 350 reads as -10 while 180 stays 180.
float Cannon::GetYRotation() const {
  const float y = _cannonTransform->EulerAngles().y;
  return y > 180.0f ? y - 360.0f : y;
}

void Cannon::Shoot() {
  engine::CopyParams params;
  params.position = _shootPoint->Position();
  params.rotation = engine::Quaternion(1, 0, 0, 0);
  engine::SceneObject& shell = _container->Copy(_projectile, params);
  _lastShell = &shell;
  // The shell's Projectile gives its body; a plain template (a demo sphere) is pushed by its own.
  Projectile* projectile = shell.GetComponent<Projectile>();
  engine::Rigidbody* body = projectile && projectile->Rigidbody() ? projectile->Rigidbody()
                                                                  : shell.GetComponent<engine::Rigidbody>();
  if (body) body->AddForce(_cannonTransform->Forward() * _force, engine::ForceMode::Impulse);
  if (_muzzleFlashTemplate) {
    engine::CopyParams flash;
    // Without a flash point of its own, the flash appears at the shoot point.
    flash.position = _muzzleFlashPoint ? _muzzleFlashPoint->Position() : _shootPoint->Position();
    flash.rotation = _muzzleFlashPoint ? _muzzleFlashPoint->Rotation() : _shootPoint->Rotation();
    flash.scene = GetScene();
    GetEngine().Copy(*_muzzleFlashTemplate.Root(), flash);
  }
  if (auto* sound = _shotSound.Get()) sound->Play();
  HapticsManager::Activate(HapticKind::MediumImpact);
  // The projectile is null when the template has no such component, so listeners must allow for
  // that.
  onShoot.Raise(projectile);
  StartRoutine(ReloadRoutine());
}

void Cannon::Reload() { StartRoutine(ReloadRoutine()); }

// The two waits add up: with a delay of 0.5 and a time of 2, loading starts after 0.5 seconds and
// ends after 2.5. Each call runs its own routine and raises its own pair of events.
engine::Routine Cannon::ReloadRoutine() {
  co_await engine::WaitSeconds(_reloadDelay);
  onStartLoading.Raise();
  co_await engine::WaitSeconds(_reloadTime);
  onLoaded.Raise();
}

// Fields dereferenced above without a null test are marked Required; the muzzle flash, its point
// and the shot sound are tested before use and may stay empty.
SALVO_COMPONENT(Cannon) {
  t.Field("ShootPoint", &Cannon::_shootPoint).Required();
  t.Field("CannonTransform", &Cannon::_cannonTransform).Required();
  // Registered under this exact spelling, so data that names the field must use it as it stands.
  t.Field("RotatedTranform", &Cannon::_rotatedTransform).Required();
  t.Field("_rotationWheel", &Cannon::_rotationWheel).Required();
  t.Field("_distanceWheel", &Cannon::_distanceWheel).Required();
  t.Field("_reloadDelay", &Cannon::_reloadDelay);
  t.Field("_reloadTime", &Cannon::_reloadTime);
  t.Field("_projectile", &Cannon::_projectile).Required();
  t.Field("_force", &Cannon::_force);
  t.Field("_leftMin", &Cannon::_leftMin);
  t.Field("_leftMax", &Cannon::_leftMax);
  t.Field("_rightMin", &Cannon::_rightMin);
  t.Field("_rightMax", &Cannon::_rightMax);
  t.Field("_muzzleFlashTemplate", &Cannon::_muzzleFlashTemplate);
  t.Field("_muzzleFlashPoint", &Cannon::_muzzleFlashPoint);
  t.Field("_shotSound", &Cannon::_shotSound);
  t.Field("_reloadSound", &Cannon::_reloadSound);
  t.Operation("Shoot", &Cannon::Shoot);
  t.Operation("Reload", &Cannon::Reload);
  t.Operation("SetAngleX", &Cannon::SetAngleX);
  t.Operation("SetAngleY", &Cannon::SetAngleY);
}
