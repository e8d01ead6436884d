#include "game/levels/LevelReplay.h"

#include "persistence/GameSaver.h"

namespace {

struct ReplayState {
  std::string scene;
  int levelIndex = 0;
  int levelNumberView = 0;
};

ReplayState& State() {
  static ReplayState s;
  return s;
}

}  // namespace

void LevelReplay::Begin(const std::string& scene) {
  ReplayState& s = State();
  s.scene = scene;
  s.levelIndex = GameSaver::Save().LevelProgress.LevelIndex;
  s.levelNumberView = GameSaver::Save().LevelProgress.LevelNumberView;
}

bool LevelReplay::Of(const std::string& scene) {
  if (!State().scene.empty() && State().scene != scene) End();
  return !State().scene.empty();
}

void LevelReplay::RestoreProgress() {
  const ReplayState& s = State();
  if (s.scene.empty()) return;
  auto& progress = GameSaver::Save().LevelProgress;
  if (progress.LevelIndex == s.levelIndex && progress.LevelNumberView == s.levelNumberView) return;
  progress.LevelIndex = s.levelIndex;
  progress.LevelNumberView = s.levelNumberView;
  GameSaver::SaveChanged();
}

void LevelReplay::End() { State().scene.clear(); }
