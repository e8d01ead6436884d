// The level map on a save that has reached the fifth level: the levels reached show their best stars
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
#include "engine/ui/PointerScript.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiModule.h"
#include "toolkit/ui/WindowKeyboard.h"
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
    save.LevelProgress.LevelIndex = 4;  // the fifth level is next
    save.LevelProgress.LevelNumberView = 6;
    GameSaver::SaveChanged();
    BestStars::Record(level_test::ListedLevel(1), 1);
    Open(level_test::ListedLevel(4), 540, 960);
  }
  Brassworks::UserInterfaceManager::WindowsController& Windows() {
    return *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  }
  engine::SceneObject& Cell(int level) {
    auto* w = Windows().FindWindow("LevelMap");
    return w->GetTransform().Find("Panel/Levels/Grid/Level" + std::to_string(level))->GetSceneObject();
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
  EXPECT_EQ(engine->ActiveScene()->Name(), level_test::ListedLevel(4)) << "a level ahead does not open";
}

TEST_F(LevelMap, AReplayedLevelWonKeepsTheSavedLevelAndLeadsOnToIt) {
  OpenMap();
  Cell(2).GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  ASSERT_EQ(engine->ActiveScene()->Name(), level_test::ListedLevel(1));
  for (auto* target : engine->ActiveScene()->FindAll<BaseDamagable>(false)) target->Hit(99999);
  Frames(120);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 4);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, 6);
  GameSaver::ForgetAll();
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 4) << "on disk too";
  EXPECT_EQ(BestStars::Get(level_test::ListedLevel(1)), 3) << "won with no shot: within par";

  auto* win = Windows().FindWindow("Win");
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->GetTransform().Find("Level")->GetSceneObject().GetComponent<engine::Text>()->GetText(), "Next: level 6");
  win->GetTransform().Find("Next")->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(engine->ActiveScene()->Name(), level_test::ListedLevel(4)) << "on to the saved level";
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

namespace {

// A list of 24 levels (the committed ones, and more names after them when there are fewer) on a
// phone, the saved level the 23rd: eight rows that do not all fit, moved by a finger.
class LevelMapOfManyLevels : public level_test::LevelFixture {
 protected:
  LevelMapOfManyLevels() {
    auto levels = engine::Resources::Load<LevelsContainer>("LevelsContainer");
    committed = levels->Levels();
    auto list = committed;
    for (int i = static_cast<int>(list.size()); i < 24; ++i) list.emplace_back("Level" + std::to_string(i + 1));
    list.resize(24);
    levels->SetLevels(list);
    auto& save = GameSaver::Save();
    save.LevelProgress.LevelIndex = 22;
    save.LevelProgress.LevelNumberView = 24;
    GameSaver::SaveChanged();
    Open("Level5", 540, 960);
    Windows().OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>("LevelMapWindow"), true);
    Frames(40);
    map = &Windows().FindWindow("LevelMap")->GetSceneObject();
    list_ = map->GetTransform().Find("Panel/Levels")->GetSceneObject().GetComponent<engine::ScrollView>();
  }
  ~LevelMapOfManyLevels() override { engine::Resources::Load<LevelsContainer>("LevelsContainer")->SetLevels(committed); }
  Brassworks::UserInterfaceManager::WindowsController& Windows() {
    return *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  }
  engine::SceneObject& Cell(int level) {
    return map->GetTransform().Find("Panel/Levels/Grid/Level" + std::to_string(level))->GetSceneObject();
  }
  engine::Rect OnScreen(int level) { return Cell(level).GetComponent<engine::RectTransform>()->ScreenRect(); }
  // Whether a press at the middle of the level's button reaches it.
  bool Pressable(int level) {
    const engine::Graphic* g = engine::UiModule::Of(*engine).GraphicAt(OnScreen(level).Center());
    return g && &g->GetSceneObject() == &Cell(level);
  }

  std::vector<Plinth::SceneFieldProperty::SceneField> committed;
  engine::SceneObject* map = nullptr;
  engine::ScrollView* list_ = nullptr;
};

TEST_F(LevelMapOfManyLevels, EveryLevelHasItsButtonInRowsOfThreeAndAFingerScrollsToTheLastWithoutPlayingOne) {
  ASSERT_NE(list_, nullptr);
  for (int level = 1; level <= 24; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(Cell(level).GetComponent<LevelMapButton>()->Index(), level - 1);
    if (level > 3) {
      EXPECT_NEAR(OnScreen(level).y, OnScreen(level - 3).y - 120, 0.5) << "a row below";
    }
  }
  EXPECT_EQ(Cell(23).GetComponent<engine::Button>()->Interactable(), true);
  EXPECT_EQ(Cell(24).GetComponent<engine::Button>()->Interactable(), false);
  EXPECT_TRUE(Pressable(1));
  EXPECT_FALSE(Pressable(23)) << "below the map's viewport at first";

  // A finger on the seventh level's button pushes the list up: nothing is played.
  const engine::Vector2 start = OnScreen(7).Center();
  engine::PointerScript drag(*engine);
  drag.Press(start).MoveTo(start + engine::Vector2(0, 600), 20).Release();
  Frames(drag.Frames() + 2);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Level5") << "the drag played no level";
  EXPECT_NEAR(list_->Offset(), list_->MaxOffset(), 1e-3) << "pushed past the end, the list stops at it";
  EXPECT_FLOAT_EQ(list_->MaxOffset(), 8 * 240 - 1000) << "eight rows of 240 units in a viewport of 1000";
  EXPECT_TRUE(Pressable(23));
  EXPECT_FALSE(Pressable(1)) << "scrolled out at the top";

  // Back up by the wheel, then the keyboard's focus brings the last level reached into view.
  engine->GetInput().QueueWheel(20);
  Frames(1);
  EXPECT_EQ(list_->Offset(), 0.0f);
  auto& keys = *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowKeyboard>();
  engine->GetInput().QueueKeyDown(engine::Key::Shift);
  for (int i = 0; i < 2; ++i) {
    engine->GetInput().QueueKeyPress(engine::Key::Tab);
    Frames(1);
  }
  engine->GetInput().QueueKeyUp(engine::Key::Shift);
  Frames(1);
  ASSERT_EQ(keys.Focused(), Cell(23).GetComponent<engine::Button>()) << "before Back, the last level reached";
  EXPECT_TRUE(Pressable(23)) << "the focus scrolled it into view";

  // A tap on a level after a scroll plays it.
  list_->Reveal(*Cell(10).GetComponent<engine::RectTransform>());
  Frames(1);
  engine::PointerScript tap(*engine);
  tap.Press(OnScreen(10).Center()).Release();
  Frames(tap.Frames() + 3);
  EXPECT_EQ(engine->ActiveScene()->Name(), level_test::ListedLevel(9)) << "the tenth of the list";
}

}  // namespace
