/*
 * Hands its scene object back to the injected pool after a wait, through a routine that every
 * OnEnable starts, so a reused object begins a new countdown.
 */
#include "toolkit/services/ExampleObjectRemover.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

namespace Brassworks::ObjectPool {

void ExampleObjectRemover::Inject(engine::Injector& in) { in.Into(pool); }

void ExampleObjectRemover::OnEnable() { StartRoutine(ReturnLater()); }

engine::Routine ExampleObjectRemover::ReturnLater() {
  co_await engine::WaitSeconds(delay);
  pool->ReturnObject(GetSceneObject());
}

SALVO_COMPONENT(ExampleObjectRemover) { t.Field("delay", &ExampleObjectRemover::delay); }

}  // namespace Brassworks::ObjectPool
