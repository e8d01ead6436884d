#pragma once
// The level number label: when enabled it shows `_str` with the save's level number plus
// `_additiveNumber` in its placeholder, the same number the level's start and completion are
// reported with; it does not follow later changes of the record. A win window's label, enabled
// after the win has advanced the save, so names the level that comes next.
//
// With the level list (`_levels`) and `_tutorialStr` set, the label shows `_tutorialStr` in the
// list's tutorial scene instead of the format.

#include "engine/assets/Asset.h"
#include "game/levels/LevelsContainer.h"
#include "toolkit/ui/AbstractText.h"

#include <string>

class LevelView : public Brassworks::UserInterfaceManager::AbstractText {
  SALVO_REFLECT(LevelView);

 protected:
  void OnEnable() override;

 private:
  std::string _str = "Level {0}";
  int _additiveNumber = 0;
  engine::AssetRef<LevelsContainer> _levels;
  std::string _tutorialStr;
};
