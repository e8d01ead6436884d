#pragma once
// Makes the scene's window manager (a copy of a template, or one placed in the scene), binds it
// in the injection container for every field that asks for it, and initialises it.

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Installer.h"
#include "toolkit/ui/WindowsController.h"

namespace Brassworks::UserInterfaceManager {

class WindowsControllerInstaller : public engine::Component, public engine::Installer {
  SALVO_REFLECT(WindowsControllerInstaller);

 public:
  void InstallBindings(engine::Injector& container) override;
  // The manager in use once installed.
  WindowsController* Controller() const { return installed_.Get(); }

  bool needInstantiate = true;
  // The manager's template (needInstantiate) or the manager's object in the scene.
  engine::Prefab controller;

 private:
  engine::Ref<WindowsController> installed_;
};

}  // namespace Brassworks::UserInterfaceManager
