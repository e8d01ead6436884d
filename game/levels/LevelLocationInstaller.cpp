#include "game/levels/LevelLocationInstaller.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/inject/Injector.h"

SALVO_COMPONENT(LevelLocationInstaller) {
  t.Field("_levelLocation", &LevelLocationInstaller::_levelLocation).Required();
}

void LevelLocationInstaller::InstallBindings(engine::Injector& container) {
  if (!_levelLocation)
    throw engine::Error("LevelLocationInstaller on '" + GetSceneObject().Path() + "': no level location is set");
  container.BindInstance(*_levelLocation);
}
