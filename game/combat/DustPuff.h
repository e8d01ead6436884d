#pragma once
// A pooled dust puff: each time it is handed out (enabled) its particle systems start over, and
// once they have all finished and their particles are gone it gives its object back to the
// scene's pool (or removes it, when it came from no pool). Its particle systems keep their
// objects (removeWhenDone off) and do not start by themselves (playOnEnable off).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/services/ObjectPoolController.h"

#include <vector>

class DustPuff : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(DustPuff);

 public:
  void Inject(engine::Injector& in) override;
  bool IsSettled() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

 private:
  Brassworks::ObjectPool::ObjectPoolController* _pool = nullptr;
  std::vector<engine::Ref<engine::ParticleSystem>> _systems;
  bool _done = false;
};
