#pragma once
// The level number label: when enabled it shows `_str` with the number of the level being
// played (plus `_additiveNumber`) in its placeholder; it does not follow later changes of the
// record.
//
// The number is the save's level number, moved by however far the save has advanced since the
// scene started (so a win window shows the next level). With the level list set (`_levels`), a
// scene that is not the one the save points at (a level opened directly) is numbered by its own
// place in the list, in the save's round of the list, instead of taking the save's number; the
// save is not changed. Every label of one scene shares the numbering taken when the first of
// them was created.

#include "engine/assets/Asset.h"
#include "game/combat/LevelsContainer.h"
#include "toolkit/ui/AbstractText.h"

#include <string>

class LevelView : public Brassworks::UserInterfaceManager::AbstractText {
  SALVO_REFLECT(LevelView);

 public:
  // The number the label shows now, before `_additiveNumber` is added.
  int LevelNumber() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  std::string _str = "Level {0}";
  int _additiveNumber = 0;
  engine::AssetRef<LevelsContainer> _levels;
};
