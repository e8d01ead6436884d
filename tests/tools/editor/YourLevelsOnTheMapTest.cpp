// The level map's section of the player's own levels: a tile for each level saved with the
// editor, which plays it; winning it leaves the player's place in the game's levels as it was,
// and "Back" returns to the game. Without levels of the player's, the section shows nothing.

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/BaseDamagable.h"
#include "game/levels/EditedLevelsSection.h"
#include "persistence/GameSaver.h"
#include "tests/game/levels/LevelFixture.h"
#include "toolkit/services/ComfortSettings.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowData.h"
#include "toolkit/ui/WindowsController.h"
#include "tools/editor/LevelEditor.h"

#include <gtest/gtest.h>

namespace {

class YourLevelsOnTheMap : public level_test::LevelFixture {
 protected:
  void OpenLevel1() {
    Open("Level1", 540, 960);
    editor::LevelEditor::Of(*engine).Install();
  }
  engine::Transform* Section() {
    auto* windows = engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
    windows->OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>("LevelMapWindow"), true);
    Frames(40);
    return windows->FindWindow("LevelMap")->GetTransform().Find("Panel/Your Levels");
  }
};

TEST_F(YourLevelsOnTheMap, ATileForEachOfYourLevelsPlaysItAndKeepsYourPlaceInTheGame) {
  editor::EditedLevel mine;
  mine.Place({"person"}, {0, 0, 30});
  OpenLevel1();
  editor::LevelEditor::Of(*engine).Folder().Save(*engine, "Mine", mine);
  const int index = GameSaver::Save().LevelProgress.LevelIndex, shown = GameSaver::Save().LevelProgress.LevelNumberView;

  engine::Transform* section = Section();
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->Find("Heading")->GetSceneObject().ActiveSelf());
  // The row stands below the map's own part, which is laid out as without it.
  const auto* mapBack = section->Parent()->Find("Back")->GetSceneObject().GetComponent<engine::RectTransform>();
  const auto* row = section->GetSceneObject().GetComponent<engine::RectTransform>();
  EXPECT_LT(row->ScreenRect().YMax() + 0.5f * row->ScreenRect().height, mapBack->ScreenRect().y) << "heading clear of Back";
  EXPECT_GT(row->ScreenRect().y,
            section->Parent()->GetSceneObject().GetComponent<engine::RectTransform>()->ScreenRect().y);
  engine::Transform* tile = section->Find("Mine");
  ASSERT_NE(tile, nullptr);
  tile->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  ASSERT_EQ(engine->ActiveScene()->Name(), "Yours/Mine");
  for (auto* target : engine->ActiveScene()->FindAll<BaseDamagable>(false)) target->Hit(99999);
  Frames(120);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, index);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, shown);

  engine::SceneObject* back = nullptr;
  for (auto* b : engine->ActiveScene()->FindAll<engine::Button>(false))
    if (b->GetSceneObject().Name() == "Back Button") back = &b->GetSceneObject();
  ASSERT_NE(back, nullptr);
  back->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(30);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Level1") << "the game's start, which goes on to the saved level";
}

// A name longer than its tile is drawn smaller, and cut short when even that is too wide; the
// tile still plays the level of the whole name.
TEST_F(YourLevelsOnTheMap, EveryNameStaysInsideItsTileAtTheLargerTextToo) {
  editor::EditedLevel mine;
  mine.Place({"person"}, {0, 0, 30});
  OpenLevel1();
  const std::string longest(40, 'W');
  for (const std::string& name : {std::string("Mine"), std::string("MyLevel"), longest})
    editor::LevelEditor::Of(*engine).Folder().Save(*engine, name, mine);
  engine::Text::SetSizeScale(ComfortSettings::kLargerText);
  engine::Transform* section = Section();
  ASSERT_NE(section, nullptr);
  for (const std::string& name : {std::string("Mine"), std::string("MyLevel"), longest}) {
    engine::Transform* tile = section->Find(name);
    ASSERT_NE(tile, nullptr) << name;
    const auto* text = tile->Find("Name")->GetSceneObject().GetComponent<engine::Text>();
    EXPECT_LE(text->PreferredSize().x, tile->GetSceneObject().GetComponent<engine::RectTransform>()->LocalRect().width)
        << "'" << text->GetText() << "'";
  }
  EXPECT_EQ(section->Find("Mine/Name")->GetSceneObject().GetComponent<engine::Text>()->GetText(), "Mine");
  EXPECT_EQ(section->Find(longest + "/Name")->GetSceneObject().GetComponent<engine::Text>()->GetText().rfind("WW", 0), 0u);
  engine::Text::SetSizeScale(1.0f);
  section->Find(longest)->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Yours/" + longest);
}

TEST_F(YourLevelsOnTheMap, WithoutLevelsOfYoursTheSectionShowsNothing) {
  OpenLevel1();
  engine::Transform* section = Section();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->ChildCount(), 1);  // the heading alone
  EXPECT_FALSE(section->Find("Heading")->GetSceneObject().ActiveSelf());
  EXPECT_FLOAT_EQ(section->Parent()->GetSceneObject().GetComponent<engine::RectTransform>()->SizeDelta().y, 1500)
      << "the panel as the map has it";
}

}  // namespace
