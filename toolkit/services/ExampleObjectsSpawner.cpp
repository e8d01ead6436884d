/*
 * Runs one endless routine, started on the first frame, that takes an object from the injected
 * pool for each entry of datas and then waits.
 */
#include "toolkit/services/ExampleObjectsSpawner.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"

namespace Brassworks::ObjectPool {

void ExampleObjectsSpawner::Inject(engine::Injector& in) { in.Into(poolController); }

void ExampleObjectsSpawner::OnFirstFrame() { StartRoutine(Spawn()); }

engine::Routine ExampleObjectsSpawner::Spawn() {
  for (;;) {
    // Both lists are read by the same index, so positions needs at least as many entries as datas.
    for (std::size_t i = 0; i < datas.size(); ++i)
      poolController->GetObject(datas[i], positions[i]->Position(), true, true, nullptr);
    co_await engine::WaitSeconds(spawnDelay);
  }
}

SALVO_COMPONENT(ExampleObjectsSpawner) {
  t.Field("spawnDelay", &ExampleObjectsSpawner::spawnDelay);
  t.Field("datas", &ExampleObjectsSpawner::datas);
  t.Field("positions", &ExampleObjectsSpawner::positions);
}

}  // namespace Brassworks::ObjectPool
