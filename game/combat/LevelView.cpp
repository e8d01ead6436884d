#include "game/combat/LevelView.h"

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "persistence/GameSaver.h"
#include "toolkit/services/CompositeFormat.h"

#include <algorithm>

namespace {

// The numbering of one scene, taken once: the number of the level it plays and the save's
// number at that moment.
struct SceneLevelNumber {
  explicit SceneLevelNumber(engine::Scene&) {}
  bool taken = false;
  int number = 0;
  int savedAtStart = 0;
  bool tutorial = false;
};

}  // namespace

SALVO_COMPONENT(LevelView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_str", &LevelView::_str);
  t.Field("_additiveNumber", &LevelView::_additiveNumber);
  t.Field("_levels", &LevelView::_levels);
  t.Field("_tutorialStr", &LevelView::_tutorialStr);
}

void LevelView::OnCreate() {
  AbstractText::OnCreate();
  LevelNumber();  // take the scene's numbering before anything advances the save
}

int LevelView::LevelNumber() const {
  const LevelProgress& progress = GameSaver::Save().LevelProgress;
  engine::Scene* scene = GetSceneObject().GetScene();
  if (!scene) return progress.LevelNumberView;
  SceneLevelNumber& n = scene->Service<SceneLevelNumber>();
  if (!n.taken) {
    n.taken = true;
    n.savedAtStart = progress.LevelNumberView;
    n.number = progress.LevelNumberView;
    if (_levels) {
      const auto& levels = _levels->Levels();
      const int count = static_cast<int>(levels.size());
      // The index as the level list reads it (a bad one as 0); the levels finished before the
      // saved one, less the tutorial's win, give the rounds of the list already played.
      const int saved = progress.LevelIndex >= 0 && progress.LevelIndex < count ? progress.LevelIndex : 0;
      const int rounds = count > 0 ? std::max(0, progress.LevelNumberView - 1 - saved) / count : 0;
      if (scene->Name() == _levels->TutorialLevel().SceneName()) {
        n.number = 0;
        n.tutorial = true;
      }
      for (int i = 0; i < count; ++i)
        if (levels[static_cast<std::size_t>(i)].SceneName() == scene->Name()) n.number = rounds * count + i + 1;
    }
  }
  return n.number + (progress.LevelNumberView - n.savedAtStart);
}

void LevelView::OnEnable() {
  const int number = LevelNumber() + _additiveNumber;
  engine::Scene* scene = GetSceneObject().GetScene();
  const SceneLevelNumber* n = scene ? scene->FindService<SceneLevelNumber>() : nullptr;
  const bool tutorialTitle = n && n->tutorial && !_tutorialStr.empty();
  text->SetText(Brassworks::Utilities::FormatComposite(tutorialTitle ? _tutorialStr : _str, number));
}
