#include "game/levels/NextLevelButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

SALVO_COMPONENT(NextLevelButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("_container", &NextLevelButton::_container).Required();
}

void NextLevelButton::OnButtonClick() { GetEngine().LoadScene(_container->GetLevel().SceneName()); }
