#include "game/combat/LoadLevelOnAwake.h"

#include "engine/core/Engine.h"

SALVO_COMPONENT(LoadLevelOnAwake) { t.Field("_container", &LoadLevelOnAwake::_container).Required(); }

void LoadLevelOnAwake::OnCreate() {
  const std::string scene = _container->GetLevel().SceneName();
  GetEngine().LoadScene(scene);
}
