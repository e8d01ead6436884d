#include "game/combat/Projectile.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <cmath>

SALVO_COMPONENT(Projectile) {
  t.Field("Rigidbody", &Projectile::_rigidbody).Required();
  t.Field("_explosionTemplate", &Projectile::_explosionTemplate);
  t.Field("_bomb", &Projectile::_bomb).Required();
  t.Operation("Activate", &Projectile::Activate);
}

void Projectile::OnFrame() {
  engine::Transform& transform = GetTransform();
  if (transform.Position().y < KILL_HEIGHT) {
    Activate();
    return;
  }
  if (!_rigidbody) return;
  // A look rotation needs a direction that is neither zero nor parallel to world up; at rest
  // or at the very top of a vertical shot the nose keeps the rotation it had.
  const engine::Vector3 velocity = _rigidbody->Velocity();
  const float speed = engine::math::Magnitude(velocity);
  if (!(speed > 1e-4f) || !std::isfinite(speed)) return;
  const engine::Vector3 dir = velocity / speed;
  if (engine::math::Magnitude(glm::cross(dir, engine::math::Up)) < 1e-4f) return;
  transform.SetRotation(engine::math::LookRotation(dir, engine::math::Up));
}

void Projectile::OnCollisionBegin(const engine::Collision&) { Activate(); }

void Projectile::OnTriggerBegin(engine::Collider&) { Activate(); }

void Projectile::Activate() {
  if (_isDead) return;
  const engine::Vector3 position = GetTransform().Position();
  if (_explosionTemplate)
    _explosionTemplate.Instantiate({.scene = GetScene(), .position = position, .rotation = engine::math::Identity()});
  if (_bomb) _bomb->Explode();
  _isDead = true;
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  SetEnabled(false);
}
