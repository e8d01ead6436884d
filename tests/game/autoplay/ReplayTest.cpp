// Determinism: the same scene, seed, frame time and input give the same state hash, and a
// recording of the input replays to the same hash.

#include "tests/support/SaveStore.h"
#include "FreshRun.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputScript.h"
#include "engine/physics/StateHash.h"

#include <optional>

namespace {

class Replay : public testing_support::StoreTest {
 protected:
  Replay() {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Application::SetEditor(true);
  }
  ~Replay() override { engine::Application::SetEditor(false); }

  struct Result {
    std::uint64_t hash = 0;
    engine::InputScript recording;
  };
  // One run of `frames` frames of the scene from a fresh data directory, as salvo runs it.
  Result Run(const std::string& sceneName, const engine::InputScript& input, int frames, bool record) {
    testing_support::TempDir data;
    Use(PlainSettings());  // a fresh store: nothing of the last run stays in memory
    game_test::StartFreshRun(data.Path());
    engine::Engine eng;
    game_test::SetUpAsSalvoRuns(eng);
    auto& playback = engine::InputPlayback::Of(eng);
    eng.LoadSceneNow(sceneName);
    if (record) playback.Record();
    playback.Play(input);
    eng.RunFrames(frames);
    return {StateHash::Of(eng), playback.Recording()};
  }
};

}  // namespace

TEST_F(Replay, SameInputSameHashAndTheRecordingReplaysToIt) {
  const auto input = engine::InputScript::Load(testing_support::SourceDir() / "content/input/AimingDemo.input");
  const Result first = Run("AimingDemo", input, 300, true);
  const Result second = Run("AimingDemo", input, 300, false);
  EXPECT_EQ(StateHash::Text(first.hash), StateHash::Text(second.hash));

  // The recording holds the script's events in their frames, and every frame's time.
  ASSERT_EQ(first.recording.frameTimes.size(), 300u);
  EXPECT_EQ(first.recording.events, input.events);
  const auto text = first.recording.Write();
  const Result replayed = Run("AimingDemo", engine::InputScript::Parse(text), 300, false);
  EXPECT_EQ(StateHash::Text(replayed.hash), StateHash::Text(first.hash));

  // The hash sees the difference a single frame of input makes.
  engine::InputScript late = input;
  for (auto& e : late.events)
    if (e.frame >= 100) ++e.frame;
  const Result other = Run("AimingDemo", late, 300, false);
  EXPECT_NE(StateHash::Text(other.hash), StateHash::Text(first.hash));
  const Result idle = Run("AimingDemo", engine::InputScript{}, 300, false);
  EXPECT_NE(StateHash::Text(idle.hash), StateHash::Text(first.hash));
}

// Taking the hash is only a look: a collapse run with its start hashed before the first frame, as
// salvo hashes every run's start, goes on exactly as the same run unhashed.
TEST_F(Replay, TakingTheHashChangesNothingThatFollows) {
  std::uint64_t ends[2] = {};
  for (int hashed = 0; hashed < 2; ++hashed) {
    testing_support::TempDir data;
    Use(PlainSettings());
    game_test::StartFreshRun(data.Path());
    engine::Engine eng;
    game_test::SetUpAsSalvoRuns(eng);
    eng.LoadSceneNow("CollapseWood");
    if (hashed) StateHash::Of(eng);
    eng.RunFrames(240);
    ends[hashed] = StateHash::Of(eng);
  }
  EXPECT_EQ(StateHash::Text(ends[1]), StateHash::Text(ends[0]));
}
