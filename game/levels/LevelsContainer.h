#pragma once
// The level list (a configuration asset): the tutorial scene and the ordinary level scenes
// in playing order.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "persistence/scene/SceneField.h"

#include <vector>

class LevelsContainer : public engine::Asset {
  SALVO_REFLECT(LevelsContainer);

 public:
  // The scene to play now: the tutorial until it is completed, then the level at the saved
  // index. An index outside the list is brought back to 0 and the record written.
  Plinth::SceneFieldProperty::SceneField GetLevel();

  const Plinth::SceneFieldProperty::SceneField& TutorialLevel() const { return _tutorialLevel; }
  const std::vector<Plinth::SceneFieldProperty::SceneField>& Levels() const { return _levels; }
  // Authoring.
  void SetTutorialLevel(Plinth::SceneFieldProperty::SceneField scene) { _tutorialLevel = std::move(scene); }
  void SetLevels(std::vector<Plinth::SceneFieldProperty::SceneField> levels) { _levels = std::move(levels); }

 private:
  Plinth::SceneFieldProperty::SceneField _tutorialLevel;
  std::vector<Plinth::SceneFieldProperty::SceneField> _levels;
};
