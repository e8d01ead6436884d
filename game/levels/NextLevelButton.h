#pragma once
// The win window's button: loads the level the level list gives now (the level has been
// completed before the window opens, so this is the next one, or the first after the last).

#include "engine/assets/Asset.h"
#include "game/levels/LevelsContainer.h"
#include "toolkit/ui/AbstractButton.h"

class NextLevelButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(NextLevelButton);

 public:
  void OnButtonClick() override;

 private:
  engine::AssetRef<LevelsContainer> _container;
};
