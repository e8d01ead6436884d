#pragma once
// An explosive barrel. A blast that reaches it (it is among the colliders the blast frees) lights
// its fuse; `_delay` seconds of game time later it goes off with a blast of its own: a copy of
// `_blast` (a template carrying a Bomb, copied through the scene's injection container) made at the
// barrel and facing up, so that the bomb's push centre (2 ahead, 2 down) lies on the barrel, and
// exploded there through the same Bomb::Explode as a shell's; `_explosionTemplate` shows it. The
// barrel is then removed. A barrel goes off once: a second blast reaching a lit barrel, or the
// barrel's own blast, changes nothing, so a chain of barrels ends.
//
// A barrel usually also carries a BombRadiusIncreaser, whose rule its own blast follows like any other.

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "engine/physics/Collider.h"

#include <vector>

class Bomb;

class ExplosiveBarrel : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(ExplosiveBarrel);

 public:
  ExplosiveBarrel();
  ExplosiveBarrel(const ExplosiveBarrel& other);
  ~ExplosiveBarrel() override;

  void Inject(engine::Injector& in) override;

  // Lights the fuse (once).
  void Ignite();
  bool IsLit() const { return _lit; }
  // The bomb of its own blast, once it has gone off (absent before, and once the blast is over).
  Bomb* Blast() const { return _bomb.Get(); }

  // Ignite on every barrel whose object carries one of `colliders` (a blast's reach).
  static void IgniteReached(const std::vector<engine::Collider*>& colliders);

  void SetDelay(float seconds) { _delay = seconds; }
  void SetBlast(engine::Prefab blast) { _blast = std::move(blast); }

 private:
  engine::Routine Fuse();

  float _delay = 0.5f;
  engine::Prefab _blast;
  engine::Prefab _explosionTemplate;

  engine::Injector* _container = nullptr;
  bool _lit = false;
  engine::Ref<Bomb> _bomb;
};
