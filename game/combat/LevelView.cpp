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
};

}  // namespace

SALVO_COMPONENT(LevelView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_str", &LevelView::_str);
  t.Field("_additiveNumber", &LevelView::_additiveNumber);
  t.Field("_levels", &LevelView::_levels);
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
      int own = -1;
      for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].SceneName() == scene->Name()) own = static_cast<int>(i);
      const int saved = progress.LevelIndex;
      const bool savedValid = saved >= 0 && saved < static_cast<int>(levels.size());
      const int savedIndex = savedValid ? saved : 0;  // how the level list reads a bad index
      // Only an ordinary level other than the saved one is renumbered; the saved level, the
      // tutorial and any scene outside the list keep the save's number.
      if (own >= 0 && own != savedIndex) n.number = std::max(1, progress.LevelNumberView - savedIndex + own);
    }
  }
  return n.number + (progress.LevelNumberView - n.savedAtStart);
}

void LevelView::OnEnable() {
  text->SetText(Brassworks::Utilities::FormatComposite(_str, LevelNumber() + _additiveNumber));
}
