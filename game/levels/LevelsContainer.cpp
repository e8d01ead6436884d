#include "game/levels/LevelsContainer.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "persistence/GameSaver.h"

SALVO_ASSET(LevelsContainer) {
  t.Field("_tutorialLevel", &LevelsContainer::_tutorialLevel);
  t.Field("_levels", &LevelsContainer::_levels);
}

Plinth::SceneFieldProperty::SceneField LevelsContainer::GetLevel() {
  SaveGame& save = GameSaver::Save();
  if (!save.Tutorial.IsCompleted) return _tutorialLevel;
  int& index = save.LevelProgress.LevelIndex;
  if (index < 0 || index >= static_cast<int>(_levels.size())) {
    index = 0;
    GameSaver::SaveChanged();
  }
  if (_levels.empty()) throw engine::Error("LevelsContainer: the tutorial is completed but no level is listed");
  return _levels[static_cast<std::size_t>(index)];
}
