// The combat demo scene from its content file, as salvo plays it: the scripted shell brings
// the building down and kills every target, the level is completed and the win window opens
// after its delay; the replay button reloads the level, which counts again and reports its
// start again.

#include "tests/support/SaveStore.h"
#include "LevelFixture.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/BaseDamagable.h"
#include "game/levels/LevelLocation.h"
#include "game/levels/NextLevelButton.h"
#include "game/combat/RagdollDamagable.h"
#include "game/levels/ReloadSceneButton.h"
#include "game/combat/ScriptedShot.h"
#include "persistence/GameSaver.h"
#include "toolkit/ui/WindowsController.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

class LevelFlow : public testing_support::StoreTest {
 protected:
  LevelFlow() : device(DeviceServices::UseRecording()) {
    Use(PlainSettings());
    Resources::SetContentDir(testing_support::SourceDir() / "content");
    Resources::Clear();
    Application::SetPersistentDataPath(temp.Path());
    Application::SetEditor(true);
    eng.UseFixedFrameTime();
    SceneFiles::InstallSceneBuilder(eng);
    SceneFiles::LoadBuildList(eng);
    eng.SetAllowScenesOutsideBuildList(true);
  }
  ~LevelFlow() override { Application::SetEditor(false); }

  int Started() const {
    int n = 0;
    for (const auto& e : device.Events("analytics"))
      if (e.event == "progression" && e.status == "start") ++n;
    return n;
  }
  std::string Label(const std::string& window, const std::string& path) {
    auto* w = Windows().FindWindow(window);
    if (!w) return "<no window>";
    Transform* t = w->GetTransform().Find(path);
    return t ? t->GetSceneObject().GetComponent<Text>()->GetText() : "<no label>";
  }
  Brassworks::UserInterfaceManager::WindowsController& Windows() {
    return *eng.FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  }
  LevelLocation& Location() { return *eng.FindObjectOfType<LevelLocation>(); }
  // The level numbers analytics was given for one status ("start" or "complete"), in order.
  std::vector<std::string> Reported(const std::string& status) const {
    std::vector<std::string> ids;
    for (const auto& e : device.Events("analytics"))
      if (e.event == "progression" && e.status == status) ids.push_back(e.id);
    return ids;
  }
  // Every target of the open level dies, then the win window's delay passes.
  void WinByKilling() {
    for (BaseDamagable* t : eng.FindObjectsOfType<BaseDamagable>()) t->Hit(999999);
    eng.RunFrames(120);
  }

  RecordingDevice& device;
  Engine eng;
};

}  // namespace

TEST_F(LevelFlow, TheScriptedShotWinsTheDemoAndTheReplayCountsAgain) {
  GameSaver::Save().LevelProgress.LevelNumberView = 3;
  eng.LoadSceneNow("CombatDemo");
  eng.RunFrames(2);
  EXPECT_EQ(Started(), 1);
  EXPECT_EQ(Location().GetEnemiesCount(TargetEnemyType::Human), 2);
  EXPECT_EQ(Location().GetEnemiesCount(TargetEnemyType::Mechanism), 1);
  EXPECT_EQ(Label("Game", "Level"), "Level 3");
  EXPECT_EQ(Label("Game", "People/Count"), "2");
  EXPECT_EQ(Label("Game", "Machines/Count"), "1");
  int allDied = 0;
  Location().onAllTargetsDied.Add([&] { ++allDied; });
  auto* ragdoll = eng.FindObjectOfType<RagdollDamagable>();
  ASSERT_NE(ragdoll, nullptr);
  ASSERT_EQ(ragdoll->Bodies().size(), 7u);
  const Vector3 pelvisAt = ragdoll->Bodies()[0]->Position();

  // The shot leaves after a second and lands about half a second later.
  int frame = 2;
  while (allDied == 0 && frame < 300) {
    eng.RunFrame();
    ++frame;
  }
  ASSERT_EQ(allDied, 1) << "the shell did not win the level";
  EXPECT_EQ(Label("Game", "People/Count"), "0");
  EXPECT_EQ(Label("Game", "Machines/Count"), "0");
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, 4) << "completed at the last death";
  EXPECT_FALSE(ragdoll->GetComponent<Outline>()->Enabled());
  // The win window opens one second (the delay) of game time after the last death.
  eng.RunFrames(55);
  EXPECT_NE(Windows().CurrentWindow(), Windows().FindWindow("Win"));
  eng.RunFrames(10);
  ASSERT_NE(Windows().FindWindow("Win"), nullptr);
  ASSERT_EQ(Windows().CurrentWindow(), Windows().FindWindow("Win"));
  EXPECT_EQ(Label("Win", "Level"), "Next: level 4");
  // The building came down and the ragdoll fell.
  int fallen = 0;
  for (Rigidbody* b : eng.FindObjectsOfType<Rigidbody>())
    if (b->GetSceneObject().Name().rfind("Piece", 0) == 0 && !b->IsKinematic()) ++fallen;
  EXPECT_EQ(fallen, 9);
  EXPECT_LT(ragdoll->Bodies()[0]->Position().y, pelvisAt.y - 0.3f) << "the ragdoll's pelvis sank";
  EXPECT_EQ(allDied, 1);

  // Play again: the same level, counted anew, its start reported again.
  eng.FindObjectOfType<ReloadSceneButton>()->OnButtonClick();
  eng.RunFrames(2);
  EXPECT_EQ(eng.ActiveScene()->Name(), "CombatDemo");
  EXPECT_EQ(Started(), 2);
  EXPECT_EQ(Location().GetEnemiesCount(), 3);
  EXPECT_EQ(Label("Game", "People/Count"), "2");
}

TEST_F(LevelFlow, TheTitleTheWinWindowAndAnalyticsGiveTheSameLevelNumber) {
  // After the tutorial's win: the save points at the first level, whose number is 2.
  GameSaver::Save().Tutorial.IsCompleted = true;
  GameSaver::Save().LevelProgress.LevelIndex = 0;
  GameSaver::Save().LevelProgress.LevelNumberView = 2;
  eng.LoadSceneNow("Level1");
  eng.RunFrames(2);
  EXPECT_EQ(Label("Game", "Level"), "Level 2");
  WinByKilling();
  ASSERT_EQ(Windows().CurrentWindow(), Windows().FindWindow("Win"));
  EXPECT_EQ(Label("Win", "Level"), "Next: level 3");

  // Play again, win again: the replay is counted as the next number.
  eng.FindObjectOfType<ReloadSceneButton>()->OnButtonClick();
  eng.RunFrames(2);
  ASSERT_EQ(eng.ActiveScene()->Name(), "Level1");
  EXPECT_EQ(Label("Game", "Level"), "Level 3");
  WinByKilling();
  ASSERT_EQ(Windows().CurrentWindow(), Windows().FindWindow("Win"));
  EXPECT_EQ(Label("Win", "Level"), "Next: level 4");

  eng.FindObjectOfType<NextLevelButton>()->OnButtonClick();
  eng.RunFrames(2);
  EXPECT_EQ(eng.ActiveScene()->Name(), level_test::ListedLevel(2));
  EXPECT_EQ(Label("Game", "Level"), "Level 4");
  EXPECT_EQ(Reported("start"), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(Reported("complete"), (std::vector<std::string>{"2", "3"}));
}
