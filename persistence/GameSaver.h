#pragma once
// The game's save store: the save record SaveGame (profiles are the empty BaseProfile),
// and the two game operations on it.

#include "persistence/BaseProfile.h"
#include "persistence/CurrencyData.h"
#include "persistence/SaveGame.h"
#include "persistence/store/GameSaverGeneric.h"

namespace Plinth::GameSaver {

extern template class GameSaverGeneric<SaveGame, BaseProfile>;

class GameSaver : public GameSaverGeneric<SaveGame, BaseProfile> {
 public:
  // A won level: reports it, marks the tutorial finished, advances the level index and the
  // shown number, and writes the record.
  static void CompleteLevel();
  // The record's entry of that currency; a missing one is added with balance 0 and written.
  // The reference stays valid until another entry is added.
  static CurrencyData& GetCurrencyData(CurrencyType type);
};

}  // namespace Plinth::GameSaver

// The game code's name for its store.
using GameSaver = Plinth::GameSaver::GameSaver;
