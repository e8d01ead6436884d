// The autoplay wins every shipped level within its shot budget, playing through the input
// path, each level on its own as `salvo --headless --autoplay --scene NAME` plays it.

#include "tests/support/SaveStore.h"
#include "FreshRun.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Random.h"
#include "engine/audio/AudioSystem.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputScript.h"
#include "game/autoplay/Autoplay.h"
#include "engine/physics/StateHash.h"

#include "persistence/GameSaver.h"

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

namespace {

class AutoplayLevels : public testing_support::StoreTest {
 protected:
  AutoplayLevels() {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Application::SetEditor(true);
  }
  // The editor flag is static state, so it is put back here for the tests that follow.
  ~AutoplayLevels() override { engine::Application::SetEditor(false); }

  // The save store of a first start: nothing an earlier run in the test wrote is read back.
  void UseFreshStore() {
    for (const auto& e : std::filesystem::directory_iterator(temp.Path())) std::filesystem::remove_all(e.path());
    Use(PlainSettings());
  }

  // With `replay`, the recording is played instead of the autoplay, for `replayFrames` frames.
  Autoplay::LevelResult Play(const std::string& level, std::string& printed, std::uint64_t* hash = nullptr,
                             engine::InputScript* record = nullptr, const engine::InputScript* replay = nullptr,
                              const std::function<void(engine::Engine&)>& inspect = {}) {
    testing_support::TempDir data;
    UseFreshStore();
    game_test::StartFreshRun(data.Path());
    engine::Engine eng;
    game_test::SetUpAsSalvoRuns(eng);
    auto& playback = engine::InputPlayback::Of(eng);
    eng.LoadSceneNow(level);
    StateHash::Of(eng);  // salvo takes every run's start hash here
    if (replay) {
      // As after the tutorial, as the autoplay of one level counts it (in memory).
      GameSaver::Save().Tutorial.IsCompleted = true;
      playback.Play(*replay);
      eng.RunFrames(static_cast<int>(replay->LastFrame()));
      if (hash) *hash = StateHash::Of(eng);
      return {};
    }
    if (record) playback.Record();
    std::ostringstream out;
    Autoplay::Options options;
    options.maxLevels = 1;
    options.tutorialDone = level != "Tutorial";
    Autoplay autoplay(eng, out, options);
    const int code = autoplay.Run();
    printed = out.str();
    if (hash) *hash = StateHash::Of(eng);
    if (record) *record = playback.Recording();
    if (inspect) inspect(eng);
    EXPECT_EQ(code, autoplay.Results().size() == 1 && autoplay.Results()[0].won ? 0 : 1);
    return autoplay.Results().empty() ? Autoplay::LevelResult{} : autoplay.Results()[0];
  }
};

}  // namespace

TEST_F(AutoplayLevels, EveryShippedLevelIsWonWithinItsBudget) {
  std::vector<std::string> levels;
  // Keeps the names that begin with "Level": Level1 passes, UiDemo would not.
  for (const std::string& name :
       engine::SceneFiles::ReadBuildList(testing_support::SourceDir() / "content" / "build.json"))
    if (name.rfind("Level", 0) == 0) levels.push_back(name);
  // With an empty list the loop below would check nothing and the test would pass.
  ASSERT_FALSE(levels.empty());
  for (const std::string& level : levels) {
    std::string printed;
    const Autoplay::LevelResult r = Play(level, printed);
    EXPECT_TRUE(r.won) << printed;
    EXPECT_GE(r.shots, 1) << level;
    EXPECT_LE(r.shots, r.budget) << level;
    std::printf("%s", printed.c_str());
  }
}

// Play also checks here that the exit code is 1.
TEST_F(AutoplayLevels, ASceneWithoutACannonIsReportedAsLost) {
  std::string printed;
  const Autoplay::LevelResult r = Play("UiDemo", printed);
  EXPECT_FALSE(r.won);
  EXPECT_EQ(r.why, "the scene has no cannon");
  EXPECT_NE(printed.find("autoplay: FAILED at UiDemo"), std::string::npos) << printed;
}

TEST_F(AutoplayLevels, ALevelPlayedTwiceAndFromItsRecordingEndsInTheSameState) {
  std::string printed;
  std::uint64_t first = 0, second = 0, replayed = 0;
  engine::InputScript recording;
  ASSERT_TRUE(Play("Level1", printed, &first, &recording).won) << printed;
  // Played without recording, so equal hashes also show that recording leaves the game unchanged.
  ASSERT_TRUE(Play("Level1", printed, &second).won) << printed;
  EXPECT_EQ(StateHash::Text(first), StateHash::Text(second));
  ASSERT_FALSE(recording.events.empty());
  // Goes through the written text, so whatever Write or Parse lost would show up as a different
  // hash.
  const engine::InputScript again = engine::InputScript::Parse(recording.Write());
  Play("Level1", printed, &replayed, nullptr, &again);
  EXPECT_EQ(StateHash::Text(replayed), StateHash::Text(first));
}

TEST_F(AutoplayLevels, ALevelPlayedThroughSoundsAndBuzzesWhereItShould) {
  // Level 1 as a player plays it: both wheels turned, one shot followed by the bullet camera into
  // the house and the soldiers beside it, the win window.
  engine::RecordingDevice& device = engine::DeviceServices::UseRecording();
  std::string printed;
  std::vector<engine::PlayRecord> played;
  ASSERT_TRUE(Play("Level1", printed, nullptr, nullptr, nullptr,
                   [&](engine::Engine& eng) {
                     eng.RunFrames(150);  // the win window opens after its delay
                     // Copied out because the audio system goes away with the engine when Play
                     // returns.
                     played = eng.GetModule<engine::AudioSystem>().Played();
                   })
                  .won)
      << printed;
  std::set<std::string> heard;
  for (const engine::PlayRecord& p : played) heard.insert(p.clip);
  for (const char* clip : {"WheelSound", "TickSound", "ButtonSound", "ShotSound", "ExplosionSound", "DebrisSound",
                           "JingleSound"})
    EXPECT_TRUE(heard.count(clip)) << clip << " was never played";
  EXPECT_FALSE(heard.count("ExplosionFarSound")) << "the bullet camera is at the blast: the near clip";
  for (const engine::PlayRecord& p : played) {
    if (p.clip == "WheelSound") {
      EXPECT_TRUE(p.loop) << "the ratchet loops while the wheel turns";
      EXPECT_NE(p.source.find("WheelModel"), std::string::npos) << p.source;
    }
    if (p.clip == "DebrisSound") {
      EXPECT_GT(p.volume, 0.0f);
      // The small tolerance allows for float rounding at the upper bound of 0.9.
      EXPECT_LE(p.volume, 0.9f + 1e-5f);
    }
  }
  int medium = 0, light = 0;
  for (engine::HapticKind k : device.Pulses()) {
    // Each comparison adds 0 or 1, so pulses of other kinds count in neither sum.
    medium += k == engine::HapticKind::MediumImpact;
    light += k == engine::HapticKind::LightImpact;
  }
  EXPECT_EQ(medium, 2) << "the shot and the blast in front of the bullet camera";
  EXPECT_GT(light, 0) << "the readouts tick";
}

// A level starts from the same state whatever was played before it in the process: its
// recording, replayed in a fresh run and after another level has been won, ends in one state.
TEST_F(AutoplayLevels, ALevelReplaysToTheSameStateWhateverWasPlayedBefore) {
  std::string printed;
  std::uint64_t alone = 0;
  engine::InputScript recording;
  ASSERT_TRUE(Play("Level10", printed, &alone, &recording).won) << printed;
  const engine::InputScript again = engine::InputScript::Parse(recording.Write());

  testing_support::TempDir data;
  game_test::StartFreshRun(data.Path());
  engine::Engine eng;
  game_test::SetUpAsSalvoRuns(eng);
  eng.LoadSceneNow("Level6");
  std::ostringstream out;
  Autoplay::Options options;
  options.maxLevels = 1;
  options.tutorialDone = true;
  Autoplay before(eng, out, options);
  ASSERT_EQ(before.Run(), 0) << out.str();
  eng.RunFrames(200);  // the win window, dust settling
  eng.LoadSceneNow("Level10");
  auto& playback = engine::InputPlayback::Of(eng);
  playback.Play(again);
  eng.RunFrames(static_cast<int>(again.LastFrame()));
  EXPECT_EQ(StateHash::Text(StateHash::Of(eng)), StateHash::Text(alone));
}

// The same start whatever came before: the tutorial and the first levels played in one run from the
// boot scene, as `salvo --headless --autoplay` plays them, and each of them opened alone, as
// `--scene NAME` opens it, begin and end in one state and take the same shots.
TEST_F(AutoplayLevels, ALevelStartsAndEndsInTheSameStateAloneAsAfterTheLevelsBefore) {
  std::vector<Autoplay::LevelResult> inSequence;
  std::string printed;
  {
    testing_support::TempDir data;
    UseFreshStore();
    game_test::StartFreshRun(data.Path());
    engine::Application::SetEditor(false);  // a first start: the boot scene goes on to the tutorial
    engine::Engine eng;
    game_test::SetUpAsSalvoRuns(eng);
    eng.LoadSceneNow(eng.BuildList().front());
    StateHash::Of(eng);
    std::ostringstream out;
    Autoplay::Options options;
    options.maxLevels = 4;
    Autoplay autoplay(eng, out, options);
    autoplay.Run();
    inSequence = autoplay.Results();
    printed = out.str();
    engine::Application::SetEditor(true);
  }
  ASSERT_EQ(inSequence.size(), 4u) << printed;
  for (const Autoplay::LevelResult& seq : inSequence) {
    ASSERT_TRUE(seq.won) << printed;
    std::string alonePrinted;
    const Autoplay::LevelResult alone = Play(seq.name, alonePrinted);
    ASSERT_TRUE(alone.won) << alonePrinted;
    EXPECT_EQ(StateHash::Text(alone.startHash), StateHash::Text(seq.startHash)) << seq.name << " at its start";
    EXPECT_EQ(StateHash::Text(alone.endHash), StateHash::Text(seq.endHash)) << seq.name << " at its win";
    EXPECT_EQ(alone.shots, seq.shots) << seq.name;
    EXPECT_NEAR(alone.seconds, seq.seconds, 1e-6) << seq.name;
  }
}
