#pragma once
// Binds single scene components by their registered class names: for each name, the first
// component of that type in the loaded scenes (inactive objects included) is initialised
// when it is IInitializable, bound in the container and queued for injection. Names without
// a type or without an object are skipped.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Installer.h"

#include <string>
#include <vector>

namespace Brassworks::Utilities {

class FinderInstaller : public engine::Component, public engine::Installer {
  SALVO_REFLECT(FinderInstaller);

 public:
  void InstallBindings(engine::Injector& container) override;

  std::vector<std::string> classNames;
};

}  // namespace Brassworks::Utilities
