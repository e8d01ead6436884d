#pragma once
// Where the player stands in the save record.

#include <nlohmann/json_fwd.hpp>

class LevelProgress {
 public:
  // Index into the ordinary level list; -1 while the tutorial level has not been won.
  int LevelIndex = -1;
  // The level number shown to the player and reported; the tutorial is number 1.
  int LevelNumberView = 1;
};

void to_json(nlohmann::ordered_json& j, const LevelProgress& p);
void from_json(const nlohmann::ordered_json& j, LevelProgress& p);
