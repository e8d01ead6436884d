#pragma once
// Takes one object of each kind from the pool at its place every spawnDelay seconds of game time.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "toolkit/services/ObjectPoolController.h"

#include <vector>

namespace Brassworks::ObjectPool {

class ExampleObjectsSpawner : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(ExampleObjectsSpawner);

 public:
  void Inject(engine::Injector& in) override;

 protected:
  void OnFirstFrame() override;

 private:
  engine::Routine Spawn();

  float spawnDelay = 1;
  std::vector<engine::AssetRef<PoolableObjectData>> datas;
  std::vector<engine::Ref<engine::Transform>> positions;
  ObjectPoolController* poolController = nullptr;
};

}  // namespace Brassworks::ObjectPool
