#include "game/combat/ExplosiveBarrel.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "game/combat/Bomb.h"

#include <algorithm>

SALVO_COMPONENT(ExplosiveBarrel) {
  t.Field("_delay", &ExplosiveBarrel::_delay);
  t.Field("_blast", &ExplosiveBarrel::_blast);
  t.Field("_explosionTemplate", &ExplosiveBarrel::_explosionTemplate);
}

namespace {
std::vector<ExplosiveBarrel*>& Barrels() {
  static std::vector<ExplosiveBarrel*> all;
  return all;
}
}  // namespace

ExplosiveBarrel::ExplosiveBarrel() { Barrels().push_back(this); }
ExplosiveBarrel::ExplosiveBarrel(const ExplosiveBarrel& other)
    : engine::Component(other),
      engine::Injectable(other),
      _delay(other._delay),
      _blast(other._blast),
      _explosionTemplate(other._explosionTemplate) {
  Barrels().push_back(this);
}
ExplosiveBarrel::~ExplosiveBarrel() {
  auto& all = Barrels();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ExplosiveBarrel::Inject(engine::Injector& in) { _container = &in; }

void ExplosiveBarrel::IgniteReached(const std::vector<engine::Collider*>& colliders) {
  // A level has a few barrels and a blast reaches hundreds of colliders: each collider's object
  // is looked up among the barrels' objects.
  std::vector<ExplosiveBarrel*> live;
  for (ExplosiveBarrel* b : Barrels())
    if (!b->_lit && b->HasSceneObject() && b->GetSceneObject().IsLive() && !b->IsDestroyPending()) live.push_back(b);
  if (live.empty()) return;
  for (engine::Collider* c : colliders)
    for (ExplosiveBarrel* b : live)
      if (&b->GetSceneObject() == &c->GetSceneObject()) b->Ignite();
}

void ExplosiveBarrel::Ignite() {
  if (_lit || !IsActiveAndEnabled()) return;
  _lit = true;
  StartRoutine(Fuse());
}

engine::Routine ExplosiveBarrel::Fuse() {
  co_await engine::WaitSeconds(_delay);
  const engine::Vector3 at = GetTransform().Position();
  if (_explosionTemplate) {
    engine::CopyParams effect;
    effect.position = at;
    effect.rotation = engine::Quaternion(1, 0, 0, 0);
    effect.scene = GetScene();
    GetEngine().Copy(*_explosionTemplate.Root(), effect);
  }
  if (_blast && _container) {
    engine::CopyParams params;
    params.position = at;
    // Facing up: the push centre, 2 ahead and 2 down, is the barrel itself.
    params.rotation = engine::math::LookRotation(engine::math::Up, engine::math::Forward);
    params.scene = GetScene();
    engine::SceneObject& blast = _container->Copy(_blast, params);
    blast.SetActive(true);  // a template kept in a scene may be switched off
    if (Bomb* bomb = blast.GetComponent<Bomb>()) {
      _bomb = bomb;
      bomb->Explode();
    }
  }
  GetEngine().Destroy(GetSceneObject());
}
