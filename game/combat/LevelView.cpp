#include "game/combat/LevelView.h"

#include "engine/assets/Registry.h"
#include "persistence/GameSaver.h"
#include "toolkit/services/CompositeFormat.h"

SALVO_COMPONENT(LevelView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_str", &LevelView::_str);
  t.Field("_additiveNumber", &LevelView::_additiveNumber);
}

void LevelView::OnEnable() {
  const int number = GameSaver::Save().LevelProgress.LevelNumberView + _additiveNumber;
  text->SetText(Brassworks::Utilities::FormatComposite(_str, number));
}
