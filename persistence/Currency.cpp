/*
 * Changes balances in place inside the save record. Each change fetches the entry, alters it,
 * writes the record and raises the event last, so that a listener calling GetValue sees the new
 * balance.
 */
#include "persistence/Currency.h"

#include "persistence/GameSaver.h"
#include "persistence/Saturating.h"

// Even this read can write: a currency without an entry gets one with balance 0, and the record is
// saved.
int Currency::GetValue(CurrencyType type) { return GameSaver::GetCurrencyData(type).Value; }

void Currency::SetValue(CurrencyType type, int count) {
  GameSaver::GetCurrencyData(type).Value = count;
  GameSaver::SaveChanged();
  onValueChange.Raise(type);
}

void Currency::IncreaseValue(CurrencyType type, int count) {
  CurrencyData& d = GameSaver::GetCurrencyData(type);
  // The sum stops at the int limits: 2147483647 plus 1 stays 2147483647.
  d.Value = Plinth::GameSaver::SaturatingAdd(d.Value, count);
  GameSaver::SaveChanged();
  onValueChange.Raise(type);
}

void Currency::DecreaseValue(CurrencyType type, int count) {
  CurrencyData& d = GameSaver::GetCurrencyData(type);
  d.Value = Plinth::GameSaver::SaturatingSub(d.Value, count);
  GameSaver::SaveChanged();
  onValueChange.Raise(type);
}

void Currency::NotEnoughCurrency(CurrencyType type) { onNotEnoughCurrency.Raise(type); }
