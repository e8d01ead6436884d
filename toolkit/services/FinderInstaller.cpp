/*
 * Turns class names into container bindings, one name at a time, so that a name that can't be
 * resolved doesn't stop the ones after it.
 */
#include "toolkit/services/FinderInstaller.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/IInitializable.h"

namespace Brassworks::Utilities {

void FinderInstaller::InstallBindings(engine::Injector& container) {
  for (const std::string& name : classNames) {
    const engine::TypeInfo* type = engine::Registry::Find(name);
    if (!type || type->Kind() != engine::TypeKind::Component) continue;
    engine::Component* found = container.FindComponentByClassName(name);
    if (!found) continue;
    // Init runs before this loop queues the component for injection, so it should not rely on
    // injected members.
    if (auto* init = dynamic_cast<IInitializable*>(found)) init->Init();
    container.BindComponent(*type, *found);
    container.QueueForInjection(*found);
  }
}

SALVO_COMPONENT(FinderInstaller) { t.Field("classNames", &FinderInstaller::classNames); }

}  // namespace Brassworks::Utilities
