/*
 * Restarts the puff's particle systems on each enable and polls them every frame until all have
 * finished, then hands the object back. `_done` covers the time between that hand-back and the
 * next enable, so one run returns its object once.
 */
#include "game/combat/DustPuff.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/PoolableObjectInfo.h"

SALVO_COMPONENT(DustPuff) {}

void DustPuff::Inject(engine::Injector& in) { _pool = in.TryGet<Brassworks::ObjectPool::ObjectPoolController>(); }

void DustPuff::OnCreate() {
  for (engine::ParticleSystem* p : GetComponentsInChildren<engine::ParticleSystem>(true)) _systems.emplace_back(p);
}

void DustPuff::OnEnable() {
  _done = false;
  for (const auto& ref : _systems)
    if (engine::ParticleSystem* p = ref.Get()) {
      // A reused puff may still hold particles from its last run, so they are dropped before
      // playing.
      p->Clear();
      p->Play();
    }
}

bool DustPuff::IsSettled() const {
  for (const auto& ref : _systems)
    if (const engine::ParticleSystem* p = ref.Get(); p && !p->IsDone()) return false;
  return true;
}

void DustPuff::OnFrame() {
  if (_done || !IsSettled()) return;
  _done = true;
  // The info component tells pooled objects from others.
  if (_pool && GetSceneObject().GetComponent<Brassworks::ObjectPool::PoolableObjectInfo>())
    _pool->ReturnObject(GetSceneObject());
  else
    GetEngine().Destroy(GetSceneObject());
}
