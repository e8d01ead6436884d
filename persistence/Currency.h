#pragma once
// Currency balances: read and change a balance of the save record; every change is written
// at once and announced.

#include "engine/core/Event.h"
#include "persistence/CurrencyType.h"

class Currency {
 public:
  Currency() = delete;

  // Raised after a balance has changed and been written.
  static inline engine::Event<CurrencyType> onValueChange;
  // Raised when a caller reports that a balance is too low.
  static inline engine::Event<CurrencyType> onNotEnoughCurrency;

  static int GetValue(CurrencyType type);
  static void SetValue(CurrencyType type, int count);
  static void IncreaseValue(CurrencyType type, int count);
  // No lower bound: a caller that must not go below zero checks GetValue first.
  static void DecreaseValue(CurrencyType type, int count);
  static void NotEnoughCurrency(CurrencyType type);
};
