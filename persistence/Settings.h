#pragma once
// The player's switches in the save record.

#include <nlohmann/json_fwd.hpp>

class Settings {
 public:
  bool SoundsOn = true;
  bool HapticsOn = true;
};

void to_json(nlohmann::ordered_json& j, const Settings& s);
void from_json(const nlohmann::ordered_json& j, Settings& s);
