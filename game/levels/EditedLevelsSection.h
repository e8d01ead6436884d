#pragma once
// The level map's section of the player's own levels (made with the level editor, `salvo
// --edit`): a tile for each, by name, in a row under the game's levels; a click plays it. The
// section finds the levels through a catalogue that the editor's layer fills in (a program
// without the editor has none, and the section stays hidden). It stands at the foot of the map's
// panel, which it makes taller by a row while it shows levels (so the game's part of the map is
// laid out the same with or without them). Playing one of them never moves the player's place
// in the game's levels.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

class EditedLevelsSection : public engine::Component {
  SALVO_REFLECT(EditedLevelsSection);

 public:
  struct Catalogue {
    std::function<std::vector<std::string>()> names;  // the player's levels, in name order
    std::function<void(const std::string&)> play;     // opens one at the end of the frame
  };
  static Catalogue& Levels();

  static constexpr int kMostShown = 6;
  static constexpr float kRowHeight = 170;  // what the panel grows by, in its canvas units

  void OnEnable() override;

 private:
  void Show();
  std::vector<engine::SceneObject*> tiles_;
  float panelHeight_ = -1;  // the panel's own height
};
