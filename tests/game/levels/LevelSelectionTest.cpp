// Level selection and boot: the level list's choice, the boot scene's loader, the loader of
// the next scene in the build order, headless.

#include "tests/support/SaveStore.h"
#include "engine/assets/Registry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "game/levels/LevelsContainer.h"
#include "game/levels/LoadLevelOnAwake.h"
#include "game/levels/LoadNextSceneOnStart.h"
#include "persistence/GameSaver.h"

#include <fmt/format.h>

namespace {

class Levels : public testing_support::StoreTest {
 protected:
  Levels() {
    Use(PlainSettings());
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
  }

  std::shared_ptr<LevelsContainer> Container() {
    auto c = std::dynamic_pointer_cast<LevelsContainer>(engine::Resources::LoadAssetOrThrow("LevelsContainer"));
    EXPECT_TRUE(c) << "content/assets/LevelsContainer.json";
    return c;
  }
  void Progress(bool tutorialDone, int index) {
    Write(SaveFile(), fmt::format(R"({{"Tutorial":{{"IsCompleted":{}}},"LevelProgress":{{"LevelIndex":{},"LevelNumberView":5}}}})",
                                  tutorialDone, index));
    Restart();
    GameSaver::Save();
    writes = 0;
  }
};

}  // namespace

TEST_F(Levels, GetLevelChoosesTheTutorialThenTheSavedLevel) {
  auto container = Container();
  const int count = static_cast<int>(container->Levels().size());
  ASSERT_GE(count, 3);
  struct Case {
    bool tutorialDone;
    int index;
    const char* scene;
    int storedIndex;
    int writes;
  };
  const Case cases[] = {
      {false, -1, "Tutorial", -1, 0},  // a new record
      {true, -1, "Level1", 0, 1},      // the tutorial was won: the first level
      {true, count, "Level1", 0, 1},   // the last level was won: round again
      {true, -7, "Level1", 0, 1},
      {true, 1, "Level2", 1, 0},       // inside the list
      {false, 2, "Tutorial", 2, 0},    // the tutorial comes first whatever the index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("completed {} index {}", c.tutorialDone, c.index));
    Progress(c.tutorialDone, c.index);
    EXPECT_EQ(container->GetLevel().SceneName(), c.scene);
    EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, c.storedIndex);
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, 5) << "the shown number is not touched";
    if (c.writes) {
      EXPECT_NE(Read(SaveFile()).find(R"("LevelIndex":0)"), std::string::npos);
    }
  }
}

TEST_F(Levels, EmptyLevelListIsAClearError) {
  Progress(true, 0);
  LevelsContainer empty;
  empty.SetTutorialLevel(Plinth::SceneFieldProperty::SceneField("Tutorial"));
  EXPECT_THROW(empty.GetLevel(), engine::Error);
}

TEST_F(Levels, NextSceneLoaderLoadsTheFollowingBuildIndex) {
  engine::Engine eng;
  eng.UseFixedFrameTime();
  eng.SetBuildList({"First", "Second", "Third"});
  eng.SetSceneBuilder([](engine::Engine& e, const std::string& name, int index) {
    auto s = std::make_unique<engine::Scene>(e, name, index);
    if (name == "First") s->CreateObject("Loader").AddComponent<LoadNextSceneOnStart>();
    return s;
  });
  eng.LoadSceneNow("First");
  eng.RunFrames(2);
  ASSERT_NE(eng.ActiveScene(), nullptr);
  EXPECT_EQ(eng.ActiveScene()->Name(), "Second");
  eng.RunFrames(2);
  EXPECT_EQ(eng.ActiveScene()->Name(), "Second");
}
