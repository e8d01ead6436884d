#pragma once
// The game keeps the run of the level being played in memory: the input from the first frame
// after the level's scene opened, with what the run started from (the save record, settings,
// seed and state hash: RunRecord). When the level is won the run ends with that frame, and the
// win window's "Save replay" writes it into the replays folder of the data directory as a
// recording that `salvo FILE` replays to the same end.
//
// Made by the program in ordinary play (not while a script plays or a recording goes to a file,
// which use the same input recorder); a level is a scene with an EndGameController.

#include "engine/core/Module.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

class LastLevelRun : public engine::Module {
 public:
  explicit LastLevelRun(engine::Engine& engine);
  static LastLevelRun& Of(engine::Engine& engine);

  // The level's last target died: the run ends with the current frame (its end hash is taken
  // once the frame is over).
  void LevelWon(int stars);
  // The won run as a whole recording, once the frame it was won in has ended.
  const std::optional<std::string>& WonRun() const { return won_; }
  const std::string& WonLevel() const { return level_; }
  // Writes the won run to replays/LEVEL-YYYYMMDDTHHMMSSZ.input in the data directory (durably;
  // a name already there gets -2, -3, ...). Throws engine::FileWriteError; nothing is written
  // without a won run (engine::Error).
  std::filesystem::path SaveWonRun() const;
  static std::filesystem::path Folder();

  void OnSceneOpening(engine::Scene& scene) override;
  void OnSceneOpened(engine::Scene& scene) override;
  void OnInput() override;
  void OnEndFrame() override;

 private:
  engine::Engine& engine_;
  std::string saveAtOpening_, settingsAtOpening_;
  bool recording_ = false;
  std::string level_;
  bool startPending_ = false;
  std::optional<int> wonStars_;  // set by LevelWon until the frame ends
  std::optional<std::string> won_;
};
