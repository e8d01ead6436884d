// The level map on a save that has reached Level5: the levels reached show their best stars
// and can be played, the ones ahead cannot; a level played again from the map and won keeps
// the saved level (and its shown number) where it was, records its stars, and its win window
// leads on to the saved level.

#include "LevelFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/BaseDamagable.h"
#include "game/levels/LevelView.h"
#include "game/levels/LevelMapButton.h"
#include "persistence/BestStars.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"

#include <gtest/gtest.h>

namespace {

class LevelMap : public level_test::LevelFixture {
 protected:
  LevelMap() {
    auto& save = GameSaver::Save();
    save.LevelProgress.LevelIndex = 4;  // Level5 is next
    save.LevelProgress.LevelNumberView = 6;
    GameSaver::SaveChanged();
    BestStars::Record("Level2", 1);
    Open("Level5", 540, 960);
  }
  Brassworks::UserInterfaceManager::WindowsController& Windows() {
    return *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  }
  engine::SceneObject& Cell(int level) {
    auto* w = Windows().FindWindow("LevelMap");
    return w->GetTransform().Find("Panel/Level" + std::to_string(level))->GetSceneObject();
  }
  void OpenMap() {
    Windows().OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>("LevelMapWindow"), true);
    Frames(40);
  }
  std::string Shown(int level) {
    engine::SceneObject& c = Cell(level);
    return (c.GetComponent<engine::Button>()->Interactable() ? "open " : "shut ") +
           c.GetTransform().Find("Stars")->GetSceneObject().GetComponent<engine::Text>()->GetText();
  }
};

TEST_F(LevelMap, ShowsTheLevelsReachedWithTheirStarsAndShutsTheOnesAhead) {
  const std::string title = engine->FindObjectOfType<LevelView>()->GetSceneObject().GetComponent<engine::Text>()->GetText();
  OpenMap();
  const auto number = [&](int level) {
    return Cell(level).GetTransform().Find("Number")->GetSceneObject().GetComponent<engine::Text>()->GetText();
  };
  EXPECT_EQ("Level " + number(5), title) << "the saved level's tile is numbered as its title";
  EXPECT_EQ(number(1), "2") << "the first level after the tutorial";
  EXPECT_EQ(number(12), "13");
  EXPECT_EQ(Shown(1), "open ☆☆☆");
  EXPECT_EQ(Shown(2), "open ★☆☆");
  EXPECT_EQ(Shown(5), "open ☆☆☆") << "the saved level";
  EXPECT_EQ(Shown(6), "shut ");
  EXPECT_EQ(Shown(12), "shut ");
  Cell(6).GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Level5") << "a level ahead does not open";
}

TEST_F(LevelMap, AReplayedLevelWonKeepsTheSavedLevelAndLeadsOnToIt) {
  OpenMap();
  Cell(2).GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  ASSERT_EQ(engine->ActiveScene()->Name(), "Level2");
  for (auto* target : engine->ActiveScene()->FindAll<BaseDamagable>(false)) target->Hit(99999);
  Frames(120);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 4);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, 6);
  GameSaver::ForgetAll();
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 4) << "on disk too";
  EXPECT_EQ(BestStars::Get("Level2"), 3) << "won with no shot: within par";

  auto* win = Windows().FindWindow("Win");
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->GetTransform().Find("Level")->GetSceneObject().GetComponent<engine::Text>()->GetText(), "Next: level 6");
  win->GetTransform().Find("Next")->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Level5") << "on to the saved level";
}

TEST_F(LevelMap, TheSavedLevelPlayedFromTheMapAdvancesAsEver) {
  OpenMap();
  Cell(5).GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  for (auto* target : engine->ActiveScene()->FindAll<BaseDamagable>(false)) target->Hit(99999);
  Frames(120);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 5);
}

}  // namespace
