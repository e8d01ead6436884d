#pragma once
// One currency balance in the save record.

#include "persistence/CurrencyType.h"

#include <nlohmann/json_fwd.hpp>

class CurrencyData {
 public:
  explicit CurrencyData(CurrencyType t) : Type(t) {}

  CurrencyType Type;
  int Value = 0;
};

void to_json(nlohmann::ordered_json& j, const CurrencyData& d);
// Reads the fields of an existing entry.
void from_json(const nlohmann::ordered_json& j, CurrencyData& d);
