#pragma once
// The best stars won on each level, in a file of their own beside the save record
// (`Stars.json` in the save directory: {"Level1":3,"Level2":1}); the save record never holds
// them. Read once on first use, written through the store's durable write (temporary file,
// flush, rename, directory flush) whenever a level's best goes up.
//
// A missing or empty file holds no stars. One that is not such a map (not JSON, cut short, a
// value outside 1..3) is set aside as `Stars.json.bad` with one error line and the stars start
// empty; the save is never read or written here. A write that fails keeps the stars in memory and logs why: a full disk costs
// the stars file, never the game.

#include "persistence/store/GameSaverBase.h"

#include <filesystem>
#include <map>
#include <string>

class BestStars : public Plinth::GameSaver::GameSaverBase {
 public:
  static constexpr int kMaxStars = 3;

  // The best stars of that level (its scene name); 0 when it was never won.
  static int Get(const std::string& level);
  // A win's stars (clamped to 1..3): the level's best goes up to them, and the file is
  // written only then. Returns the best as it was before.
  static int Record(const std::string& level, int stars);
  // Every level won so far with its best.
  static const std::map<std::string, int>& All();

  static std::filesystem::path FilePath();
  static std::filesystem::path SetAsidePath();

 private:
  static std::map<std::string, int>& Loaded();
};
