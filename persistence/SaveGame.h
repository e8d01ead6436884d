#pragma once
// The game's save record: everything the game remembers between runs.

#include "persistence/CurrencyData.h"
#include "persistence/LevelProgress.h"
#include "persistence/Settings.h"
#include "persistence/Tutorial.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

class SaveGame {
 public:
  ::Tutorial Tutorial;
  ::Settings Settings;
  ::LevelProgress LevelProgress;
  std::vector<CurrencyData> CurrencyDatas;
};

void to_json(nlohmann::ordered_json& j, const SaveGame& s);
void from_json(const nlohmann::ordered_json& j, SaveGame& s);
