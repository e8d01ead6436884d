#include "game/levels/ReloadSceneButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

SALVO_COMPONENT(ReloadSceneButton) { t.Base<Brassworks::UserInterfaceManager::AbstractButton>(); }

void ReloadSceneButton::OnButtonClick() {
  engine::Engine& eng = GetEngine();
  engine::Scene* scene = eng.ActiveScene();
  if (!scene) return;
  // A scene opened in editor mode outside the build list has no build index: reload it by name.
  if (scene->BuildIndex() >= 0) eng.LoadScene(scene->BuildIndex());
  else eng.LoadScene(scene->Name());
}
