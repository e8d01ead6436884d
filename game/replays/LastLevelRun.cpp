#include "game/replays/LastLevelRun.h"

#include "engine/assets/Application.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/StateHash.h"
#include "engine/ui/InputScript.h"
#include "game/autoplay/RunRecord.h"
#include "game/levels/EndGameController.h"

#include <fmt/format.h>

#include <ctime>

LastLevelRun::LastLevelRun(engine::Engine& engine) : engine_(engine) {}

LastLevelRun& LastLevelRun::Of(engine::Engine& engine) { return engine.GetModule<LastLevelRun>(); }

std::filesystem::path LastLevelRun::Folder() { return engine::Application::PersistentDataPath() / "replays"; }

void LastLevelRun::OnSceneOpening(engine::Scene& scene) {
  // What the run starts from, read before the scene's objects can change the save record.
  const RunRecord start = RunRecord::Starting(scene.Name(), engine::Random::TheRunSeed());
  saveAtOpening_ = start.save;
  settingsAtOpening_ = start.settings;
  recording_ = false;
  startPending_ = false;
  wonStars_.reset();
}

void LastLevelRun::OnSceneOpened(engine::Scene& scene) {
  if (scene.FindAll<EndGameController>().empty()) return;  // not a level: the last level's run stays
  auto& playback = engine::InputPlayback::Of(engine_);
  RunRecord r = RunRecord::Starting(scene.Name(), engine::Random::TheRunSeed());
  r.save = saveAtOpening_;
  r.settings = settingsAtOpening_;
  playback.RecordAnew();
  playback.MutableRecording().runStart = r.StartLines();  // the start hash is filled in below
  level_ = scene.Name();
  startPending_ = true;
  recording_ = true;
  won_.reset();
}

void LastLevelRun::OnInput() {
  // The start state is the state once every module has seen the scene open (as a replay takes
  // it after loading the scene): read at the start of the first frame, before anything runs.
  if (!startPending_) return;
  startPending_ = false;
  for (auto& [key, value] : engine::InputPlayback::Of(engine_).MutableRecording().runStart)
    if (key == "start-hash") value = StateHash::Text(StateHash::Of(engine_));
}

void LastLevelRun::LevelWon(int stars) {
  if (recording_) wonStars_ = stars;
}

void LastLevelRun::OnEndFrame() {
  if (!wonStars_) return;
  const int stars = *wonStars_;
  wonStars_.reset();
  recording_ = false;
  auto& playback = engine::InputPlayback::Of(engine_);
  if (!playback.IsRecording()) return;  // it stopped at its bound of game time: no whole run to keep
  const std::uint64_t frame = playback.Frame();
  // The run up to this frame: input already queued for the next one is not part of it.
  engine::InputScript run = playback.Recording();
  std::erase_if(run.events, [frame](const engine::InputEvent& e) { return e.frame > frame; });
  std::erase_if(run.frameTimes, [frame](const auto& t) { return t.first > frame; });
  RunRecord end;
  end.endFrame = frame;
  end.endHash = StateHash::Text(StateHash::Of(engine_));
  end.stars = stars;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", &tm);
  end.date = date;
  run.runEnd = end.EndLines();
  won_ = run.Write();
}

std::filesystem::path LastLevelRun::SaveWonRun() const {
  if (!won_) throw engine::Error("No level has been won since the game started: there is no run to save");
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  const std::filesystem::path folder = Folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw engine::FileWriteError("make the folder", folder.string(), ec.message());
  std::filesystem::path file = folder / fmt::format("{}-{}.input", level_, stamp);
  for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / fmt::format("{}-{}-{}.input", level_, stamp, n);
  engine::WriteFileDurably(file, *won_);
  return file;
}
