// Pause on Level1: Escape opens the pause window and stops game time, Escape (or Resume) goes
// back; the settings opened from the pause window keep the game paused; a restart plays at
// full speed again; losing the window's focus stops game time and the return brings no jump.

#include "LevelFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/levels/PauseController.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowKeyboard.h"
#include "toolkit/ui/WindowsController.h"
#include "game/combat/BaseDamagable.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class Pause : public level_test::LevelFixture {
 protected:
  Pause() : LevelFixture("Level1") {}
  Brassworks::UserInterfaceManager::WindowsController& Windows() {
    return *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  }
  std::string Current() {
    auto* w = Windows().CurrentWindow();
    return w && w->Data ? w->Data->Id() : "(none)";
  }
  void Press(engine::Key k) {
    engine->GetInput().QueueKeyPress(k);
    Frames(40);  // the window's animation ends
  }
  // Game seconds that pass over 30 frames.
  double GameTimeOver30Frames() {
    const double before = engine->GetTime().time;
    Frames(30);
    return engine->GetTime().time - before;
  }
  void Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    engine->GetModule<engine::RenderSystem>().onSdlEvent.Raise(e);
  }
  void Click(const std::string& window, const std::string& path) {
    auto* w = Windows().FindWindow(window);
    ASSERT_NE(w, nullptr);
    w->GetTransform().Find(path)->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
    Frames(40);
  }
};

TEST_F(Pause, EscapeOpensThePauseWindowAndStopsGameTimeUntilItCloses) {
  ASSERT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);
  Press(engine::Key::Escape);
  EXPECT_EQ(Current(), "Pause");
  EXPECT_EQ(GameTimeOver30Frames(), 0.0);

  Click("Pause", "Panel/Settings");
  EXPECT_EQ(Current(), "Settings");
  EXPECT_EQ(GameTimeOver30Frames(), 0.0) << "the settings opened from the pause window keep the pause";
  Press(engine::Key::Escape);
  EXPECT_EQ(Current(), "Pause") << "Escape goes back one window";
  Press(engine::Key::Escape);
  EXPECT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);

  Press(engine::Key::Escape);
  Click("Pause", "Panel/Settings");
  Click("Settings", "Panel/Back");
  EXPECT_EQ(Current(), "Pause");
  Click("Pause", "Panel/Resume");
  EXPECT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);
}

TEST_F(Pause, ARestartFromThePauseWindowPlaysAtFullSpeed) {
  Press(engine::Key::Escape);
  Click("Pause", "Panel/Restart");
  EXPECT_EQ(Current(), "Game");
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);
}

TEST_F(Pause, LosingTheFocusStopsGameTimeAndTheReturnBringsNoJump) {
  Focus(false);
  Frames(1);
  EXPECT_EQ(GameTimeOver30Frames(), 0.0);
  EXPECT_EQ(Current(), "Game") << "no window opens for a focus loss";
  Focus(true);
  Frames(1);
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4) << "time goes on at the frame's pace, nothing made up";
}

TEST_F(Pause, TheSoundsPlayingAreHeldWhileThePauseLasts) {
  auto& audio = engine->GetModule<engine::AudioSystem>();
  const engine::VoiceId jingle =
      audio.Start(engine::Resources::Load<engine::AudioClip>("JingleSound"), 1.0f, false, true, "test");  // 1.3 s
  Frames(6);
  Focus(false);
  Frames(180);  // 3 s: the jingle would have ended
  EXPECT_TRUE(audio.IsPlaying(jingle)) << "held, not played out";
  Focus(true);
  Frames(90);
  EXPECT_FALSE(audio.IsPlaying(jingle)) << "it plays on and ends";
}

}  // namespace

namespace {

// Every control of the windows is reached by the keyboard: Tab moves the focus, Return clicks.
TEST_F(Pause, TabAndReturnReachEveryButtonOfAWindow) {
  Press(engine::Key::Escape);
  auto& keys = *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowKeyboard>();
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    Press(engine::Key::Tab);
    seen.push_back(keys.Focused() ? keys.Focused()->GetSceneObject().Name() : "(none)");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Resume", "Restart", "Settings", "Quit", "Resume"})) << "round again";
  Press(engine::Key::Tab);
  Press(engine::Key::Tab);  // Settings
  Press(engine::Key::Return);
  EXPECT_EQ(Current(), "Settings");
  EXPECT_EQ(keys.Focused(), nullptr) << "a new window starts without a focus";
  std::vector<std::string> switches;
  for (int i = 0; i < 6; ++i) {
    Press(engine::Key::Tab);
    switches.push_back(keys.Focused()->GetSceneObject().Name());
  }
  EXPECT_EQ(switches, (std::vector<std::string>{"SoundSwitch", "HapticsSwitch", "ShakeSwitch", "PaletteSwitch",
                                                "TextSwitch", "Back"}));
  Press(engine::Key::Return);
  EXPECT_EQ(Current(), "Pause");
}

// Shift+Tab walks the same round backwards, and the round holds every control the window lets
// the player press, in each window over the level.
TEST_F(Pause, ShiftTabGoesBackwardsAndEveryControlOfEveryWindowIsInTheRound) {
  auto& keys = *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowKeyboard>();
  const auto focusedName = [&] { return keys.Focused() ? keys.Focused()->GetSceneObject().Name() : "(none)"; };
  for (const char* asset : {"PauseWindow", "SettingsWindow", "LevelMapWindow", "WinWindow"}) {
    SCOPED_TRACE(asset);
    Windows().OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>(asset), true);
    Frames(40);
    std::vector<std::string> controls;
    for (auto* c : Windows().CurrentWindow()->GetSceneObject().GetComponentsInChildren<engine::Selectable>(false))
      if (c->IsInteractable()) controls.push_back(c->GetSceneObject().Name());
    ASSERT_GE(controls.size(), 2u);
    std::vector<std::string> forward, backward;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      Press(engine::Key::Tab);
      forward.push_back(focusedName());
    }
    EXPECT_EQ(forward, controls) << "Tab reaches every control once, in order";
    engine->GetInput().QueueKeyDown(engine::Key::Shift);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      Press(engine::Key::Tab);
      backward.push_back(focusedName());
    }
    engine->GetInput().QueueKeyUp(engine::Key::Shift);
    std::vector<std::string> expected(controls.rbegin() + 1, controls.rend());
    expected.push_back(controls.back());  // from the last one back round to it
    EXPECT_EQ(backward, expected) << "Shift+Tab walks the round backwards";
    Press(engine::Key::Tab);
    EXPECT_EQ(focusedName(), controls.front()) << "Tab again goes forward once Shift is let go";
  }
}

// The browser's back gesture reaches the game as the platform's back key: it does what Escape does.
TEST_F(Pause, TheBackGestureOpensThePauseWindowAndGoesBackFromIt) {
  Press(engine::Key::Back);
  EXPECT_EQ(Current(), "Pause");
  EXPECT_EQ(GameTimeOver30Frames(), 0.0);
  Click("Pause", "Panel/Settings");
  Press(engine::Key::Back);
  EXPECT_EQ(Current(), "Pause") << "back one window";
  Press(engine::Key::Back);
  EXPECT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);
}

// Space presses the focused button and nothing when no button has the focus.
TEST_F(Pause, SpacePressesTheFocusedButtonOnly) {
  Press(engine::Key::Escape);
  Press(engine::Key::Space);
  EXPECT_EQ(Current(), "Pause") << "no focus yet: nothing pressed";
  Press(engine::Key::Tab);
  Press(engine::Key::Tab);
  Press(engine::Key::Tab);  // Settings
  Press(engine::Key::Space);
  EXPECT_EQ(Current(), "Settings");
}

TEST_F(Pause, ReturnInTheWinWindowPlaysTheNextLevel) {
  GameSaver::Save().LevelProgress.LevelIndex = 0;  // playing the first level
  for (auto* target : engine->ActiveScene()->FindAll<BaseDamagable>(false)) target->Hit(99999);
  Frames(120);
  ASSERT_EQ(Current(), "Win");
  auto& keys = *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowKeyboard>();
  ASSERT_FALSE(keys.Buttons().empty());
  EXPECT_EQ(keys.Buttons().front()->GetSceneObject().Name(), "Next");
  engine->GetInput().QueueKeyPress(engine::Key::Return);
  Frames(3);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Level2");
}

}  // namespace

namespace {

// Touch targets of every window, measured on a phone held upright (540 x 960 at 1.5 pixels a
// dp) and in the desktop window (1280 x 720 at one pixel a dp): each at least 48 dp square,
// neighbours at least 8 dp apart.
struct TargetScreen {
  int width, height;
  float pixelsPerDp;
};

class TouchTargets : public Pause, public ::testing::WithParamInterface<TargetScreen> {
 protected:
  // Where a press reaches a 3D button: its collider's box as the main camera shows it.
  engine::Rect ButtonOnScreen(const std::string& path) {
    engine::SceneObject& o = *engine->ActiveScene()->Find(path);
    const auto* box = o.GetComponent<engine::BoxCollider>();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const engine::Vector3 corner = box->Center() + 0.5f * box->Size() *
                                                         engine::Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(o.GetTransform().TransformPoint(corner));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

TEST_P(TouchTargets, EveryButtonIsLargeEnoughAndClearOfItsNeighbours) {
  const TargetScreen s = GetParam();
  engine::Screen::Get().SetSize(s.width, s.height);
  Frames(2);
  const float min = 48 * s.pixelsPerDp, gap = 8 * s.pixelsPerDp;
  for (const char* id : {"Game", "Pause", "Settings", "LevelMap", "Win"}) {
    SCOPED_TRACE(id);
    auto& windows = Windows();
    if (std::string(id) != "Game") {
      const std::string name = id;
      const char* asset = name == "Pause"      ? "PauseWindow"
                          : name == "Win"      ? "WinWindow"
                          : name == "LevelMap" ? "LevelMapWindow"
                                               : "SettingsWindow";
      windows.OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>(asset), true);
      Frames(40);
    }
    ASSERT_EQ(Current(), id);
    // Each button as far as it shows: a button of a scrolling list is cut to the list's viewport
    // (one scrolled wholly out of it is left out; one cut is measured only for its distance).
    std::vector<std::pair<std::string, engine::Rect>> rects;
    std::vector<std::string> cut;
    for (auto* b : windows.CurrentWindow()->GetSceneObject().GetComponentsInChildren<engine::Button>(false)) {
      const engine::Rect whole = b->GetComponent<engine::RectTransform>()->ScreenRect();
      engine::Rect r = whole;
      for (const auto* o = b->GetSceneObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<engine::RectMask>()) {
          const engine::Rect m = o->GetComponent<engine::RectTransform>()->ScreenRect();
          const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
          r = {x0, y0, std::min(r.XMax(), m.XMax()) - x0, std::min(r.YMax(), m.YMax()) - y0};
        }
      if (r.width <= 0 || r.height <= 0) continue;
      if (!(r == whole)) cut.push_back(b->GetSceneObject().Name());
      rects.emplace_back(b->GetSceneObject().Name(), r);
    }
    if (std::string(id) == "Game")
      for (const char* path : {"Cannon Rig/Cannon/FireButton", "Cannon Rig/Cannon/ReloadButton"})
        rects.emplace_back(path, ButtonOnScreen(path));
    ASSERT_FALSE(rects.empty());
    for (const auto& [name, r] : rects) {
      if (std::find(cut.begin(), cut.end(), name) != cut.end()) continue;
      EXPECT_GE(r.width, min) << name;
      EXPECT_GE(r.height, min) << name;
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const engine::Rect &a = rects[i].second, &b = rects[j].second;
        const float dx = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
        const float dy = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
        EXPECT_GE(std::max(dx, dy), gap) << rects[i].first << " and " << rects[j].first;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchTargets,
                         ::testing::Values(TargetScreen{540, 960, 1.5f}, TargetScreen{1280, 720, 1.0f}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
