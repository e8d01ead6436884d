// Pause on Level1: Escape opens the pause window and stops game time, Escape (or Resume) goes
// back; the settings opened from the pause window keep the game paused; a restart plays at
// full speed again; losing the window's focus stops game time and the return brings no jump.

#include "../cameras/SaveStoreFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "game/levels/PauseController.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class Pause : public testing_support::EngineTest {
 protected:
  Pause() : store(temp.Path()) {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
    GameSaver::Save().Tutorial.IsCompleted = true;
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->UseFixedFrameTime(1.0f / 60.0f);
    engine::Screen::Get().SetSize(540, 960);
    engine::SceneFiles::InstallSceneBuilder(*engine);
    engine::SceneFiles::LoadBuildList(*engine);
    engine->LoadSceneNow("Level1");
    Frames(3);
  }
  Brassworks::UserInterfaceManager::WindowsController& Windows() {
    return *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  }
  std::string Current() {
    auto* w = Windows().CurrentWindow();
    return w && w->Data ? w->Data->Id() : "(none)";
  }
  void Key(engine::Key k) {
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

  game_test::SaveStore store;
};

TEST_F(Pause, EscapeOpensThePauseWindowAndStopsGameTimeUntilItCloses) {
  ASSERT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);
  Key(engine::Key::Escape);
  EXPECT_EQ(Current(), "Pause");
  EXPECT_EQ(GameTimeOver30Frames(), 0.0);

  Click("Pause", "Panel/Settings");
  EXPECT_EQ(Current(), "Settings");
  EXPECT_EQ(GameTimeOver30Frames(), 0.0) << "the settings opened from the pause window keep the pause";
  Key(engine::Key::Escape);
  EXPECT_EQ(Current(), "Pause") << "Escape goes back one window";
  Key(engine::Key::Escape);
  EXPECT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);

  Key(engine::Key::Escape);
  Click("Pause", "Panel/Settings");
  Click("Settings", "Panel/Back");
  EXPECT_EQ(Current(), "Pause");
  Click("Pause", "Panel/Resume");
  EXPECT_EQ(Current(), "Game");
  EXPECT_NEAR(GameTimeOver30Frames(), 0.5, 1e-4);
}

TEST_F(Pause, ARestartFromThePauseWindowPlaysAtFullSpeed) {
  Key(engine::Key::Escape);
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

}  // namespace
