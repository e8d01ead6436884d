// The game window of the committed levels as a player meets it: on a portrait phone and in a
// landscape window, its parts on the screen and clear of each other, the readouts over their
// wheels, the zoom button switching the view by a real touch, and the level title showing the
// saved level number.

#include "LevelFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/aiming/AbstractCannonSettingsView.h"
#include "game/aiming/SteeringWheelUI.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/ZoomButton.h"
#include "game/levels/LevelView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vector2;

class LevelInterface : public level_test::LevelFixture {
 protected:
  // A fresh save: each test sets the progress it starts from.
  LevelInterface() { GameSaver::Save().Tutorial.IsCompleted = false; }
  template <class T>
  T& One() {
    auto all = scene->FindAll<T>(false);
    EXPECT_EQ(all.size(), 1u);
    return *all.at(0);
  }
  Rect ScreenRect(engine::Component& c) { return c.GetSceneObject().GetComponent<engine::RectTransform>()->ScreenRect(); }
  void Touch(const Rect& r) {
    engine::PointerScript s(*engine);
    const Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
    s.Press(centre).Release();
    Frames(s.Frames());
  }
  std::string Title() {
    for (LevelView* v : scene->FindAll<LevelView>(false)) return v->GetComponent<engine::Text>()->GetText();
    return "(no title)";
  }
};

struct ScreenCase {
  int width, height;
};

class LevelInterfaceOnScreen : public LevelInterface, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // The tutorial is marked complete in memory before the level opens, so the level starts as it
  // does for a player past the tutorial.
  void SetUp() override {
    GameSaver::Save().Tutorial.IsCompleted = true;
    Open("Level1", GetParam().width, GetParam().height);
  }
};

// The comparisons are strict, so rects that merely share an edge do not overlap: one ending at x
// 10 and another starting at x 10 give 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(LevelInterfaceOnScreen, TheGameWindowsPartsAreOnScreenAndClearOfEachOther) {
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  Frames(120);  // loaded: the readouts show their values
  engine::Transform& window = *One<ZoomButton>().GetTransform().Parent();
  std::vector<std::pair<std::string, Rect>> parts;
  for (const char* name : {"Level", "People", "Machines", "Shots", "SettingsButton", "ZoomButton", "Reach", "Turn"}) {
    engine::Transform* found = window.Find(name);
    ASSERT_NE(found, nullptr) << name;
    engine::SceneObject* o = &found->GetSceneObject();
    Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
    if (auto* text = o->GetComponent<engine::Text>(); text && (std::string(name) == "Reach" || std::string(name) == "Turn")) {
      ASSERT_FALSE(text->GetText().empty()) << name;
      // A readout's box is wider than its short text; its centre third is where the text is.
      r = {r.x + r.width / 3, r.y, r.width / 3, r.height};
    }
    EXPECT_GE(r.x, 0) << name;
    EXPECT_GE(r.y, 0) << name;
    EXPECT_LE(r.x + r.width, w) << name;
    EXPECT_LE(r.y + r.height, h) << name;
    EXPECT_GE(r.height, 0.015f * std::max(w, h)) << name << " is too small to read or touch";
    parts.emplace_back(name, r);
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(Overlap(parts[i].second, parts[j].second)) << parts[i].first << " overlaps " << parts[j].first;
}

TEST_P(LevelInterfaceOnScreen, EachReadoutSitsAboveItsWheel) {
  for (auto* view : scene->FindAll<AbstractCannonSettingsView>(false)) {
    // A view not named Reach is measured against the rotation wheel.
    const char* wheelName = view->GetSceneObject().Name() == "Reach" ? "Level Canvas/DistanceWheel" : "Level Canvas/RotationWheel";
    const engine::Vector3 wheel = scene->Find(wheelName)->GetTransform().Position();
    const Rect r = ScreenRect(*view);
    EXPECT_NEAR(r.x + r.width / 2, wheel.x, 1.0f) << wheelName;
    // Screen y grows upwards and r.y is the box's lower edge, so the whole readout must lie above
    // the wheel's centre, by less than a quarter of the window height: 240 pixels at 960.
    EXPECT_GT(r.y, wheel.y) << wheelName;
    EXPECT_LT(r.y, wheel.y + 0.25f * GetParam().height) << wheelName << ": the readout is far from its wheel";
  }
}

TEST_P(LevelInterfaceOnScreen, ATouchOnTheZoomButtonSwitchesToTheZoomViewAndBack) {
  auto& controller = One<CameraController>();
  auto& button = One<ZoomButton>();
  engine::Image* icon = button.GetSceneObject().GetTransform().Find("Icon")->GetSceneObject().GetComponent<engine::Image>();
  const auto aimIcon = icon->GetSprite().GetTexture();
  // With no texture at the start, the later check that the icon changed would prove little, so the
  // test stops here.
  ASSERT_NE(aimIcon, nullptr);
  ASSERT_FALSE(controller.IsZoom());

  Touch(ScreenRect(button));
  EXPECT_TRUE(controller.IsZoom()) << "the touch reached the button and the button its controller";
  EXPECT_FALSE(controller.IsAimMode());
  EXPECT_NE(icon->GetSprite().GetTexture(), aimIcon) << "the icon shows the way back";

  Touch(ScreenRect(button));
  EXPECT_FALSE(controller.IsZoom());
  EXPECT_TRUE(controller.IsAimMode());
  EXPECT_EQ(icon->GetSprite().GetTexture(), aimIcon);
}

// The last argument names each run after its size, such as 540x960. Names must be unique and hold
// only letters, digits and underscores, hence the x.
INSTANTIATE_TEST_SUITE_P(Screens, LevelInterfaceOnScreen,
                         ::testing::Values(ScreenCase{540, 960}, ScreenCase{1080, 1920}, ScreenCase{1280, 720},
                                           ScreenCase{1920, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(LevelInterface, TheTitleShowsTheSavedLevelNumber) {
  struct Case {
    bool tutorialDone;
    int savedIndex, savedNumber;
    const char* scene;
    const char* title;
  } cases[] = {
      {false, -1, 1, "Level12", "Level 1"},  // a fresh save, a level opened directly
      {true, 0, 2, "Level1", "Level 2"},     // after the tutorial's win (the tutorial was level 1)
      {true, 0, 1, "Level1", "Level 1"},     // the tutorial left after its steps, without a win
      {true, 1, 14, "Level2", "Level 14"},   // after a wrap the number keeps counting
      {true, 40, 7, "Level1", "Level 7"},    // a bad index changes nothing in the number
      {false, -1, 1, "Tutorial", "Tutorial"},
  };
  for (const Case& c : cases) {
    SaveGame& save = GameSaver::Save();
    save.Tutorial.IsCompleted = c.tutorialDone;
    save.LevelProgress.LevelIndex = c.savedIndex;
    save.LevelProgress.LevelNumberView = c.savedNumber;
    Open(c.scene, 540, 960);
    EXPECT_EQ(Title(), c.title) << c.scene << " on a save at index " << c.savedIndex;
    EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, c.savedIndex) << "the title changes nothing in the save";
  }
}

}  // namespace
