#include "game/levels/LoadSceneButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

SALVO_COMPONENT(LoadSceneButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("sceneName", &LoadSceneButton::sceneName);
}

void LoadSceneButton::OnButtonClick() { GetEngine().LoadScene(sceneName); }
