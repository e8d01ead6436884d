// The boot scene from its content file, headless: it loads the scene the level list picks.

#include "tests/support/SaveStore.h"
#include "engine/assets/Application.h"
#include "engine/assets/Preferences.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "game/levels/LoadLevelOnAwake.h"
#include "persistence/GameSaver.h"

#include <fmt/format.h>

namespace {

class Boot : public testing_support::StoreTest {
 protected:
  Boot() : device(engine::DeviceServices::UseRecording()) {
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
    engine::Application::SetPersistentDataPath(temp.Path());
    engine::Preferences::Reload();
  }
  ~Boot() override {
    engine::Application::SetEditor(false);
    engine::Preferences::Reload();
  }
  // Starts the game as salvo does: scenes from content files, the build list, the boot scene.
  std::string Start(int frames = 3) {
    engine::Engine eng;
    eng.UseFixedFrameTime();
    engine::SceneFiles::InstallSceneBuilder(eng);
    engine::SceneFiles::LoadBuildList(eng);
    eng.SetAllowScenesOutsideBuildList(engine::Application::IsEditor());
    eng.LoadSceneNow(eng.BuildList().front());
    eng.RunFrames(frames);
    return eng.ActiveScene() ? eng.ActiveScene()->Name() : "-";
  }
  engine::RecordingDevice& device;
};

}  // namespace

TEST_F(Boot, FirstStartPlaysTheTutorialThenTheFirstLevel) {
  Use(PlainSettings());
  EXPECT_EQ(Start(), "Tutorial");
  EXPECT_EQ(Read(SaveFile()), testing_support::kDefaultRecord) << "the first read wrote the record";
  std::vector<std::string> started;
  for (const auto& e : device.Events())
    if (e.service != "haptics") started.push_back(fmt::format("{} {}", e.service, e.event));
  // The boot scene starts the services; the tutorial, the first level, reports its start. (Its
  // readouts tick once, with a light pulse, when they first show their values.)
  EXPECT_EQ(started, (std::vector<std::string>{"social initialize", "analytics initialize", "publisher level_started",
                                               "analytics progression", "analytics design"}));

  GameSaver::CompleteLevel();  // the tutorial was won
  Restart();
  EXPECT_EQ(Start(), "Level1");
  Restart();
  GameSaver::CompleteLevel();
  Restart();
  EXPECT_EQ(Start(), "Level2");
}

TEST_F(Boot, InTheEditorTheBootLoaderRunsOnlyWhenAskedTo) {
  engine::Application::SetEditor(true);
  Use(PlainSettings(), true, true);
  EXPECT_EQ(Start(), "Boot");
  EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "nothing read the record";
  engine::Preferences::SetInt(LoadLevelOnAwake::LOAD_KEY, 1);
  EXPECT_EQ(Start(), "Tutorial");
}
