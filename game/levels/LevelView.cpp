#include "game/levels/LevelView.h"

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "persistence/GameSaver.h"
#include "toolkit/services/CompositeFormat.h"

SALVO_COMPONENT(LevelView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_str", &LevelView::_str);
  t.Field("_additiveNumber", &LevelView::_additiveNumber);
  t.Field("_levels", &LevelView::_levels);
  t.Field("_tutorialStr", &LevelView::_tutorialStr);
}

void LevelView::OnEnable() {
  const int number = GameSaver::Save().LevelProgress.LevelNumberView + _additiveNumber;
  const engine::Scene* scene = GetSceneObject().GetScene();
  const bool tutorialTitle = !_tutorialStr.empty() && _levels && scene &&
                             scene->Name() == _levels->TutorialLevel().SceneName();
  text->SetText(Brassworks::Utilities::FormatComposite(tutorialTitle ? _tutorialStr : _str, number));
}
