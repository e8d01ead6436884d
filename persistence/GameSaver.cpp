/*
 * Instantiates the store for the game's record types and adds the operations that need to know the
 * record's fields. Both take the record from Save(), which loads it on first use, edit it in place
 * and write it with SaveChanged.
 */
#include "persistence/GameSaver.h"

#include "persistence/AnalyticsEventSender.h"
#include "persistence/Saturating.h"
#include "persistence/store/GameSaverGenericImpl.h"

namespace Plinth::GameSaver {

template class GameSaverGeneric<SaveGame, BaseProfile>;

void GameSaver::CompleteLevel() {
  SaveGame& save = Save();
  // Reported before the increments, so that the event carries the number of the level just won.
  AnalyticsEventSender::LevelCompleted(save.LevelProgress.LevelNumberView);
  // Complete writes the record itself, still with the old level numbers; the SaveChanged below
  // writes the advanced ones.
  save.Tutorial.Complete();
  // On a fresh record the first win moves the index from -1 to 0 and the shown number from 1 to 2.
  save.LevelProgress.LevelIndex = SaturatingAdd(save.LevelProgress.LevelIndex, 1);
  save.LevelProgress.LevelNumberView = SaturatingAdd(save.LevelProgress.LevelNumberView, 1);
  SaveChanged();
}

CurrencyData& GameSaver::GetCurrencyData(CurrencyType type) {
  SaveGame& save = Save();
  for (CurrencyData& d : save.CurrencyDatas)
    if (d.Type == type) return d;
  save.CurrencyDatas.emplace_back(type);
  SaveChanged();
  return save.CurrencyDatas.back();
}

}  // namespace Plinth::GameSaver
