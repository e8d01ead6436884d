#pragma once
// Fires one shell without a cannon: `_delay` seconds of game time after its first frame it
// copies `_shellTemplate` through the scene's injection container at its own position and
// rotation and gives the copy's body the velocity `_velocity` (world axes) by an impulse.
// Demo and test scenes use it to run a shot through the real engine path; the operation
// "Fire" fires at once.

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "engine/math/Math.h"

class Projectile;

class ScriptedShot : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(ScriptedShot);

 public:
  void Fire();
  // The shell fired last (null before the first shot or once it is gone).
  Projectile* LastShell() const { return _lastShell.Get(); }

  void Inject(engine::Injector& in) override;

 protected:
  void OnFirstFrame() override;

 private:
  engine::Routine FireLater();

  engine::Prefab _shellTemplate;
  engine::Vector3 _velocity{0.0f, 0.0f, 20.0f};
  float _delay = 0.5f;
  bool _fireOnStart = true;
  engine::Injector* _container = nullptr;
  engine::Ref<Projectile> _lastShell;
};
