#include "game/levels/LoadLevelOnAwake.h"

#include "engine/assets/Application.h"
#include "engine/assets/Preferences.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

SALVO_COMPONENT(LoadLevelOnAwake) { t.Field("_container", &LoadLevelOnAwake::_container).Required(); }

void LoadLevelOnAwake::OnCreate() {
  if (engine::Application::IsEditor() && engine::Preferences::GetInt(LOAD_KEY, 0) == 0) return;
  const std::string scene = _container->GetLevel().SceneName();
  GetEngine().LoadScene(scene);
}
