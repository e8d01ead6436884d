// The game keeps the level's run and saves its win as a replay: played over another save, as
// `salvo FILE` plays it, the replay starts in the run's start state and ends in its end state.

#include "tests/game/autoplay/FreshRun.h"
#include "tests/support/SaveStore.h"
#include "engine/device/DeviceServices.h"
#include "engine/physics/StateHash.h"
#include "engine/ui/InputScript.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/RunRecord.h"
#include "game/replays/LastLevelRun.h"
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
  testing_support::TempDir data;
};

}  // namespace

TEST_F(KeptRuns, AWonLevelSavedAsAReplayPlaysOverAnotherSaveToTheSameEnd) {
  std::filesystem::path file;
  std::string wonHash;
  {
    // Save A: the tutorial done, a level and its number further on than a first start's.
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
    ASSERT_EQ(Autoplay(eng, out, options).Run(), 0) << out.str();
    for (int i = 0; i < 300 && !run.WonRun(); ++i) eng.RunFrame();  // the win window opens after its delay
    ASSERT_TRUE(run.WonRun());
    wonHash = StateHash::Text(StateHash::Of(eng));
    eng.RunFrames(30);  // played on past the win: not part of the run
    file = run.SaveWonRun();
    EXPECT_EQ(file.parent_path(), data.Path() / "replays");
    EXPECT_EQ(file.filename().string().rfind("Level1-", 0), 0u) << file;
    EXPECT_NE(run.SaveWonRun(), file) << "a second save of the same run gets a name of its own";
  }
  const engine::InputScript script = engine::InputScript::Load(file);
  const std::optional<RunRecord> record = RunRecord::Of(script, file.string());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->level, "Level1");
  EXPECT_EQ(record->endHash, wonHash) << "the run ends with the frame of the win";
  EXPECT_GE(record->stars, 1);
  EXPECT_FALSE(record->date.empty());
  EXPECT_EQ(script.LastFrame(), record->endFrame);

  // Save B: a first start's. The replay plays over what the run recorded, as --replay does.
  for (const auto& e : std::filesystem::directory_iterator(temp.Path())) std::filesystem::remove_all(e.path());
  Use(PlainSettings());
  testing_support::TempDir other;
  game_test::StartFreshRun(other.Path());
  ASSERT_FALSE(GameSaver::Save().Tutorial.IsCompleted);
  engine::Random::SetSeed(record->seed);
  record->Install();
  engine::Engine eng;
  game_test::SetUpAsSalvoRuns(eng);
  auto& playback = engine::InputPlayback::Of(eng);
  eng.LoadSceneNow(record->level);
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), record->startHash);
  playback.Play(script);
  eng.RunFrames(static_cast<int>(script.LastFrame()));
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), record->endHash);
}
