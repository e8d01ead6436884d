#pragma once
// The level number label: when enabled it shows `_str` with the number of the level being
// played (plus `_additiveNumber`) in its placeholder; it does not follow later changes of the
// record.
//
// Without the level list (`_levels`) the number is the save's level number. With it, an
// ordinary level is numbered by its place in the list, counted on through the rounds of the
// list the save has played (the save's number also counts the tutorial, so it runs one ahead
// of the levels after a won tutorial), and the tutorial scene shows `_tutorialStr` when that is
// set (its number is 0, so its win window's "Next: level {0}" names the first level). A level
// opened directly, whichever the save points at, is named for itself; the save is not
// changed. Once the save advances during the scene (a win), the number moves with it, so a
// win window shows the next level. Every label of one scene shares the numbering taken when
// the first of them was created.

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
  std::string _tutorialStr;
};
