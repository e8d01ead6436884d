// The game keeps the level's run and saves its win as a replay: played over another save, as
// `salvo FILE` plays it, the replay starts in the run's start state and ends in its end state,
// however it is watched.

#include "tests/game/autoplay/FreshRun.h"
#include "tests/support/SaveStore.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/physics/StateHash.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputScript.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/RunRecord.h"
#include "game/replays/LastLevelRun.h"
#include "game/replays/ReplayPlayer.h"
#include "persistence/GameSaver.h"

#include <filesystem>
#include <sstream>

namespace {

class KeptRuns : public testing_support::StoreTest {
 protected:
  KeptRuns() {
    engine::DeviceServices::UseRecording();
    engine::Application::SetEditor(true);
  }
  ~KeptRuns() override { engine::Application::SetEditor(false); }

  // Level 1 won by the autoplay over save A (the tutorial done, a level number further on than
  // a first start's) and its run saved as a replay; `wonHash` is the state at the end of the
  // frame the run ended with.
  std::filesystem::path WinLevel1AndSave(std::string& wonHash) {
    game_test::StartFreshRun(data.Path());
    GameSaver::Save().Tutorial.IsCompleted = true;
    GameSaver::Save().LevelProgress.LevelNumberView = 5;
    engine::Engine eng;
    game_test::SetUpAsSalvoRuns(eng);
    engine::InputPlayback::Of(eng);
    LastLevelRun& run = LastLevelRun::Of(eng);
    eng.LoadSceneNow("Level1");
    std::ostringstream out;
    Autoplay::Options options;
    options.maxLevels = 1;
    options.tutorialDone = true;
    EXPECT_EQ(Autoplay(eng, out, options).Run(), 0) << out.str();
    for (int i = 0; i < 300 && !run.WonRun(); ++i) eng.RunFrame();  // the win window opens after its delay
    EXPECT_TRUE(run.WonRun());
    wonHash = StateHash::Text(StateHash::Of(eng));
    eng.RunFrames(30);  // played on past the win: not part of the run
    const std::filesystem::path file = run.SaveWonRun();
    EXPECT_EQ(file.parent_path(), data.Path() / "replays");
    EXPECT_EQ(file.filename().string().rfind("Level1-", 0), 0u) << file;
    EXPECT_NE(run.SaveWonRun(), file) << "a second save of the same run gets a name of its own";
    return file;
  }

  // Save B: a first start's, in a data directory of its own.
  void UseAnotherSave() {
    for (const auto& e : std::filesystem::directory_iterator(temp.Path())) std::filesystem::remove_all(e.path());
    Use(PlainSettings());
    game_test::StartFreshRun(other.Path());
    ASSERT_FALSE(GameSaver::Save().Tutorial.IsCompleted);
  }

  // What --replay does before the first frame: the recorded save, settings and seed, the level.
  static void OpenRecordedStart(engine::Engine& eng, const RunRecord& record) {
    engine::Random::SetSeed(record.seed);
    record.Install();
    eng.LoadSceneNow(record.level);
  }

  testing_support::TempDir data, other;
};

}  // namespace

TEST_F(KeptRuns, AWonLevelSavedAsAReplayPlaysOverAnotherSaveToTheSameEnd) {
  std::string wonHash;
  const std::filesystem::path file = WinLevel1AndSave(wonHash);
  const engine::InputScript script = engine::InputScript::Load(file);
  const std::optional<RunRecord> record = RunRecord::Of(script, file.string());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->level, "Level1");
  EXPECT_EQ(record->endHash, wonHash) << "the run ends with the frame of the win";
  EXPECT_GE(record->stars, 1);
  EXPECT_FALSE(record->date.empty());
  EXPECT_EQ(script.LastFrame(), record->endFrame);

  UseAnotherSave();
  engine::Engine eng;
  game_test::SetUpAsSalvoRuns(eng);
  auto& playback = engine::InputPlayback::Of(eng);
  OpenRecordedStart(eng, *record);
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), record->startHash);
  playback.Play(script);
  eng.RunFrames(static_cast<int>(script.LastFrame()));
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), record->endHash);
}

TEST_F(KeptRuns, AReplayPausedLookedAroundSlowedSpedUpAndStartedAgainEndsAsRecorded) {
  std::string wonHash;
  const std::filesystem::path file = WinLevel1AndSave(wonHash);
  const engine::InputScript script = engine::InputScript::Load(file);
  const std::optional<RunRecord> record = RunRecord::Of(script, file.string());
  ASSERT_TRUE(record);

  UseAnotherSave();
  engine::Engine eng;
  game_test::SetUpAsSalvoRuns(eng);
  OpenRecordedStart(eng, *record);
  engine::InputPlayback::Of(eng).Play(script);
  ReplayPlayer player(eng, script, [&] { OpenRecordedStart(eng, *record); });
  for (int i = 0; i < 60; ++i) player.Tick();
  EXPECT_EQ(player.FramesRun(), 60u);
  player.SetPaused(true);
  const std::string beforePause = StateHash::Text(StateHash::Of(eng));
  const engine::Quaternion view = engine::Camera::Main()->GetTransform().Rotation();
  for (int i = 0; i < 10; ++i) {
    player.Look(8.0f, -3.0f);
    player.Tick();
  }
  EXPECT_EQ(player.FramesRun(), 60u) << "a paused replay runs no frame";
  EXPECT_NE(engine::Camera::Main()->GetTransform().Rotation(), view) << "the free look turns the view";
  player.SetPaused(false);
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), beforePause) << "the view is put back before the replay goes on";
  player.SetSpeed(ReplayPlayer::Speed::Quarter);
  for (int i = 0; i < 40; ++i) player.Tick();
  EXPECT_EQ(player.FramesRun(), 70u) << "a quarter speed runs a frame every fourth picture";
  player.SetSpeed(ReplayPlayer::Speed::Double);
  for (int i = 0; i < 100; ++i) player.Tick();
  player.StartAgain();
  EXPECT_EQ(player.FramesRun(), 0u);
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), record->startHash) << "started again from the recorded start";
  player.SetSpeed(ReplayPlayer::Speed::Normal);
  for (int i = 0; i < 200; ++i) player.Tick();
  player.SetPaused(true);
  player.Look(-20.0f, 10.0f);
  player.Tick();
  player.SetPaused(false);
  for (int i = 0; i < 2000 && !player.Ended(); ++i) player.Tick();
  EXPECT_EQ(player.FramesRun(), record->endFrame);
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), record->endHash);
}
