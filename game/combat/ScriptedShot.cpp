/*
 * Copies a shell and launches it, either from a delayed routine started on the first frame or
 * directly through Fire. Both ways end in Fire, which needs the container that Inject stores.
 */
#include "game/combat/ScriptedShot.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "game/combat/Projectile.h"

SALVO_COMPONENT(ScriptedShot) {
  t.Field("_shellTemplate", &ScriptedShot::_shellTemplate).Required();
  t.Field("_velocity", &ScriptedShot::_velocity);
  t.Field("_delay", &ScriptedShot::_delay);
  t.Field("_fireOnStart", &ScriptedShot::_fireOnStart);
  t.Operation("Fire", &ScriptedShot::Fire);
}

void ScriptedShot::Inject(engine::Injector& in) { _container = &in.Get<engine::Injector>(); }

void ScriptedShot::OnFirstFrame() {
  if (_fireOnStart) StartRoutine(FireLater());
}

engine::Routine ScriptedShot::FireLater() {
  co_await engine::WaitSeconds(_delay);
  Fire();
}

void ScriptedShot::Fire() {
  engine::CopyParams params;
  params.scene = GetScene();
  params.position = GetTransform().Position();
  params.rotation = GetTransform().Rotation();
  engine::SceneObject& shell = _container->Copy(_shellTemplate, params);
  _lastShell = shell.GetComponent<Projectile>();
  if (_lastShell && _lastShell->Rigidbody()) {
    engine::Rigidbody& body = *_lastShell->Rigidbody();
    // An impulse changes velocity by impulse divided by mass, so multiplying by the mass cancels
    // it: mass 2 and velocity 20 give an impulse of 40, and the shell gains 20.
    body.AddForce(_velocity * body.Mass(), engine::ForceMode::Impulse);
  }
}
