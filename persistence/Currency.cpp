#include "persistence/Currency.h"

#include "persistence/GameSaver.h"

int Currency::GetValue(CurrencyType type) { return GameSaver::GetCurrencyData(type).Value; }

void Currency::SetValue(CurrencyType type, int count) {
  GameSaver::GetCurrencyData(type).Value = count;
  GameSaver::SaveChanged();
  onValueChange.Raise(type);
}

void Currency::IncreaseValue(CurrencyType type, int count) {
  GameSaver::GetCurrencyData(type).Value += count;
  GameSaver::SaveChanged();
  onValueChange.Raise(type);
}

void Currency::DecreaseValue(CurrencyType type, int count) {
  GameSaver::GetCurrencyData(type).Value -= count;
  GameSaver::SaveChanged();
  onValueChange.Raise(type);
}

void Currency::NotEnoughCurrency(CurrencyType type) { onNotEnoughCurrency.Raise(type); }
