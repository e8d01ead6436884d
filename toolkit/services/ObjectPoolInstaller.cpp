/*
 * Binds the pool controller as a single instance, so the components that have it injected from
 * this container share the same queues.
 */
#include "toolkit/services/ObjectPoolInstaller.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/ObjectPoolController.h"

namespace Brassworks::ObjectPool {

void ObjectPoolInstaller::InstallBindings(engine::Injector& container) { container.BindSingle<ObjectPoolController>(); }

SALVO_COMPONENT(ObjectPoolInstaller) {}

}  // namespace Brassworks::ObjectPool
