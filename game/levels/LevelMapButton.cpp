#include "game/levels/LevelMapButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelReplay.h"
#include "game/levels/WinStarsView.h"
#include "persistence/BestStars.h"
#include "persistence/GameSaver.h"

SALVO_COMPONENT(LevelMapButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("_levels", &LevelMapButton::_levels).Required();
  t.Field("_index", &LevelMapButton::_index).Range(0, 999);
  t.Field("_number", &LevelMapButton::_number);
  t.Field("_stars", &LevelMapButton::_stars);
}

namespace {

int SavedIndex(int count) {
  const int i = GameSaver::Save().LevelProgress.LevelIndex;
  return i >= 0 && i < count ? i : 0;
}

}  // namespace

bool LevelMapButton::Reached(const LevelsContainer& levels, int index) {
  const auto& list = levels.Levels();
  const int count = static_cast<int>(list.size());
  if (index < 0 || index >= count || !GameSaver::Save().Tutorial.IsCompleted) return false;
  const bool roundPlayed = GameSaver::Save().LevelProgress.LevelNumberView - 1 > count;
  return roundPlayed || index <= SavedIndex(count) || BestStars::Get(list[static_cast<std::size_t>(index)].SceneName()) > 0;
}

void LevelMapButton::OnEnable() {
  AbstractButton::OnEnable();
  const bool reached = _levels && Reached(*_levels, _index);
  if (auto* button = GetSceneObject().GetComponent<engine::Button>()) button->SetInteractable(reached);
  if (_number) {
    // The number the level's title shows in this round, counted from the saved level's, so the map,
    // the titles and the win window's "Next" name a level alike (the tutorial counts as the first).
    const int count = static_cast<int>(_levels ? _levels->Levels().size() : 0);
    const int saved = SavedIndex(count);
    _number->SetText(std::to_string(GameSaver::Save().LevelProgress.LevelNumberView - saved + _index));
    engine::Color c = _number->GetColor();
    c.a = reached ? 1.0f : 0.35f;  // a level still ahead is shown faint
    _number->SetColor(c);
  }
  if (_stars) {
    const int best = reached ? BestStars::Get(_levels->Levels()[static_cast<std::size_t>(_index)].SceneName()) : 0;
    _stars->SetText(reached ? WinStarsView::StarRow(best) : "");
  }
}

void LevelMapButton::OnButtonClick() {
  if (!_levels || !Reached(*_levels, _index)) return;
  const auto& list = _levels->Levels();
  const std::string scene = list[static_cast<std::size_t>(_index)].SceneName();
  if (_index == SavedIndex(static_cast<int>(list.size()))) LevelReplay::End();
  else LevelReplay::Begin(scene);
  GetEngine().LoadScene(scene);
}
