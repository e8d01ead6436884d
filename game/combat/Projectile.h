#pragma once
// The shell in flight: its nose follows its velocity every frame, and its first contact (a
// collision or a trigger, whichever comes first) detonates its bomb once. A shell that never
// touches anything detonates where it is once it has fallen below KILL_HEIGHT, so that its
// bomb still reports the explosion and the shell is removed.

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Bomb.h"

class Projectile : public engine::Component, public engine::CollisionHandler, public engine::TriggerHandler {
  SALVO_REFLECT(Projectile);

 public:
  // Far below any level: a shell that gets here has missed everything.
  static constexpr float KILL_HEIGHT = -100.0f;

  // Detonates the shell, once: the explosion effect at the shell, the bomb's Explode, then the
  // shell's collider and this component switch off (the body flies on until the bomb ends).
  void Activate();

  // The shell's body; the cannon pushes it.
  engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  Bomb* GetBomb() const { return _bomb.Get(); }
  bool IsDead() const { return _isDead; }

  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnTriggerBegin(engine::Collider& other) override;

  // Editor data set from code (tests, tools).
  void SetRigidbody(engine::Rigidbody* body) { _rigidbody = body; }
  void SetBomb(Bomb* bomb) { _bomb = bomb; }
  void SetExplosionTemplate(engine::Prefab prefab) { _explosionTemplate = std::move(prefab); }

 protected:
  void OnFrame() override;

 private:
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Prefab _explosionTemplate;
  engine::Ref<Bomb> _bomb;
  bool _isDead = false;
};
