#include "toolkit/ui/WindowsControllerInstaller.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"

namespace Brassworks::UserInterfaceManager {

void WindowsControllerInstaller::InstallBindings(engine::Injector& container) {
  WindowsController* manager = nullptr;
  if (needInstantiate) {
    manager = container.Copy(controller).GetComponent<WindowsController>();
  } else if (const engine::SceneObject* root = controller.Root()) {
    manager = root->GetComponent<WindowsController>();
  }
  if (!manager)
    throw engine::Error("WindowsControllerInstaller on '" + GetSceneObject().Path() + "': '" + controller.Name() +
                        "' has no WindowsController");
  // The manager copies its canvas and windows through the container in Init, so it gets the
  // container now rather than with the rest of the scene.
  container.InjectObject(*manager, manager);
  installed_ = manager;
  container.BindInstance(*manager);
  manager->Init();
}

SALVO_COMPONENT(WindowsControllerInstaller) {
  t.Field("needInstantiate", &WindowsControllerInstaller::needInstantiate);
  t.Field("controller", &WindowsControllerInstaller::controller).Required();
}

}  // namespace Brassworks::UserInterfaceManager
