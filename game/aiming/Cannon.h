#pragma once
// The cannon at the centre of a level's aiming. It takes its two angles from the steering
// wheels (the elevation wheel's value is the negated elevation of the barrel, the turning
// wheel's the turn of the turning part), computes the reach and the flight curve from the
// launch height, gravity and `_force` taken as the launch speed, fires shells through the
// scene's container with an impulse of `_force` along the barrel, and runs the reload
// routine (wait `_reloadDelay`, onStartLoading, wait `_reloadTime`, onLoaded) on its first
// frame and after every shot. The space key fires (even while reloading); with a fire button
// in the scene the key goes through it, so it acts only where a touch on the button would
// (ShootButton::OnFireKey).
//
// The scene's transform hierarchy: the barrel's forward axis points θ degrees above the
// horizontal when its local x angle is θ (a child of the turning part, with the engine's x
// angle negated: see content/scenes/AimingDemo.json), and the turning part's world y angle 0
// faces world +z.

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/inject/Injectable.h"
#include "engine/inject/Installer.h"

class Projectile;
class ShootButton;
class RotationSteeringWheelUI;
class DistanceSteeringWheelUI;

class Cannon : public engine::Component, public engine::Injectable, public engine::Installer {
  SALVO_REFLECT(Cannon);

 public:
  Cannon() = default;
  Cannon(const Cannon&) = default;

  engine::Event<> onSettingsChanged;
  engine::Event<> onStartLoading;
  engine::Event<> onLoaded;
  // The new shell's Projectile (null for a template without one, such as a demo sphere).
  engine::Event<Projectile*> onShoot;

  engine::Transform* ShootPoint() const { return _shootPoint.Get(); }
  engine::Transform* CannonTransform() const { return _cannonTransform.Get(); }
  // The turning part (its world y angle is the horizontal turn). The name keeps the spelling that
  // scene files, the trajectory and the autoplay use; do not "fix" it in one place only.
  engine::Transform* RotatedTranform() const { return _rotatedTransform.Get(); }

  void Shoot();
  void Reload();
  void SetAngleX(float xAxes);
  void SetAngleY(float yAxes);
  float GetReachableDistance() const;
  float GetTrajectoryYByX(float x) const;
  float GetYRotation() const;

  // The flight curve's terms read once (elevation, launch height, gravity, force): Y gives
  // GetTrajectoryYByX's value and reach GetReachableDistance's, bit for bit, for many points of
  // one rebuild.
  struct FlightCurve {
    float h = 0, tanTheta = 0, g = 0, denominator = 1;
    float reach = 0;
    float Y(float x) const { return h + tanTheta * x + g * (x * x) / denominator; }
  };
  FlightCurve Curve() const;

  // The last shell fired (absent once it is gone).
  engine::SceneObject* LastShell() const { return _lastShell.Get(); }
  float Force() const { return _force; }
  // The scene's fire button, which the fire key goes through (it registers itself).
  void SetFireButton(ShootButton* button);

  void Inject(engine::Injector& in) override;
  void InstallBindings(engine::Injector& container) override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnRotationValueChanged(float value) { SetAngleY(value); }
  void OnDistanceValueChanged(float value) { SetAngleX(value); }
  engine::Routine ReloadRoutine();
  float Elevation() const;

  engine::Ref<engine::Transform> _shootPoint;
  engine::Ref<engine::Transform> _cannonTransform;
  engine::Ref<engine::Transform> _rotatedTransform;
  engine::Ref<engine::Transform> _rotationWheel;
  engine::Ref<engine::Transform> _distanceWheel;
  float _reloadDelay = 0.5f;
  float _reloadTime = 0.0f;
  engine::Prefab _projectile;
  float _force = 0.0f;
  // The wheels' limits, named after the side of the screen each wheel sits on. Left: the turning
  // wheel, degrees of horizontal turn either side of straight ahead. Right: the elevation wheel,
  // the barrel's x angle in degrees, where negative raises the barrel: -25 is the steepest shot,
  // -0.1 keeps it just above level.
  float _leftMin = -15.0f;
  float _leftMax = 15.0f;
  float _rightMin = -25.0f;
  float _rightMax = -0.1f;
  engine::Prefab _muzzleFlashTemplate;
  engine::Ref<engine::Transform> _muzzleFlashPoint;
  engine::Ref<engine::AudioSource> _shotSound;
  engine::Ref<engine::AudioSource> _reloadSound;

  engine::Injector* _container = nullptr;
  engine::Ref<RotationSteeringWheelUI> _steeringWheelRotation;
  engine::Ref<DistanceSteeringWheelUI> _steeringWheelDistance;
  engine::Ref<engine::SceneObject> _lastShell;
  engine::Ref<ShootButton> _fireButton;
};
