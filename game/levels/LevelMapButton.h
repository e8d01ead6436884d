#pragma once
// One level of the level map: its number and best stars; a click plays it. Levels not reached
// yet (past the saved one, never won, before the list has been played round) cannot be
// pressed. The saved level is played as the boot would play it; any other is a replay
// (LevelReplay), which leaves the saved level where it is.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelsContainer.h"
#include "toolkit/ui/AbstractButton.h"

class LevelMapButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(LevelMapButton);

 public:
  void OnButtonClick() override;
  // Whether the level at that place of the list has been reached in the save.
  static bool Reached(const LevelsContainer& levels, int index);
  int Index() const { return _index; }
  void SetIndex(int index) { _index = index; }

 protected:
  void OnEnable() override;

 private:
  engine::AssetRef<LevelsContainer> _levels;
  int _index = 0;
  engine::Ref<engine::Text> _number;
  engine::Ref<engine::Text> _stars;
};
