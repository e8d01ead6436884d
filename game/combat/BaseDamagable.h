#pragma once
// A target of a level (a person or a machine): its health, the hits it takes from blasts and
// its one death. The death is announced through onDied before anything of it is shown, so the
// level's counters (and the win they may trigger) run first; then the outline highlight on the
// target's own object goes off and DeathAnim plays. Placed on its own, the death deactivates
// the target's object; AnimationDamagable and RagdollDamagable play other deaths.
//
// Other code finds a target from any of its colliders by searching the collider's object and
// its parents (FindFrom), so every collider of a target lies at or below its object.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Collider;
}

class BaseDamagable : public engine::Component {
  SALVO_REFLECT(BaseDamagable);

 public:
  // Raised once, when the target dies, with the dying target.
  engine::Event<BaseDamagable&> onDied;

  // Takes `damage` off the health; the hit that brings it to 0 or below kills. A dead target
  // (health not above 0, also one placed so) ignores every hit.
  virtual void Hit(float damage);

  float Health() const { return _health; }
  bool IsAlive() const { return _health > 0; }
  // Authoring and tests.
  void SetHealth(float health) { _health = health; }

  // The target that owns this collider: on its object or one of its parents; null for none.
  static BaseDamagable* FindFrom(const engine::Collider& collider);

 protected:
  virtual void DeathAnim();

 private:
  // The debug command "Kill": a hit of 99999 through the overridable Hit.
  void Kill();

  float _health = 50.0f;
};
