// Authoring commands offered in editor mode: the tweens' Execute and Reverse Execute.

#include "engine/assets/Application.h"
#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "tests/support/TestSupport.h"
#include "toolkit/services/EditorCommands.h"
#include "toolkit/services/FPSLocker.h"
#include "toolkit/ui/MoveTween.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using Brassworks::EditorCommands;

class EditorCommandsTest : public testing_support::EngineTest {
 protected:
  // The editor flag is static and outlives the engine, so it is reset here, which also covers a
  // test that stops early.
  ~EditorCommandsTest() override { Application::SetEditor(false); }
};

TEST_F(EditorCommandsTest, TweensOfferExecuteAndReverseExecuteInEditorModeOnly) {
  SceneObject& panel = Make("Panel", &Make("Canvas").GetTransform());
  auto& move = panel.AddComponent<Brassworks::Tweens::MoveTween>();
  // True sets the start value and false the end value, so the tween runs from y = 0 to y = 4, and
  // in reverse from 4 to 0.
  move.SetValue({0, 0, 0}, true);
  move.SetValue({0, 4, 0}, false);
  move.SetDuration(0.5f);
  EXPECT_EQ(EditorCommands::Labels(move), (std::vector<std::string>{"Execute", "Reverse Execute"}));

  Application::SetEditor(false);
  EXPECT_THROW(EditorCommands::RunLine(*engine, "Canvas/Panel:Execute"), Error);
  // Still completed: the refused command did not start the tween.
  EXPECT_TRUE(move.IsCompleted());

  Application::SetEditor(true);
  EditorCommands::RunLine(*engine, "Canvas/Panel:Reverse Execute");
  EXPECT_FALSE(move.IsCompleted());
  EXPECT_EQ(panel.GetTransform().LocalPosition(), Vector3(0, 4, 0));  // a reverse run starts at the end
  // 0.5 s at 1/60 s a frame is 30 frames; one more leaves room for rounding.
  Frames(31);
  EXPECT_EQ(panel.GetTransform().LocalPosition(), Vector3(0, 0, 0));

  try {
    // Caught by hand because the message matters: it must list the commands that the component
    // does offer.
    EditorCommands::RunLine(*engine, "Canvas/Panel:Shake");
    FAIL() << "an unknown command runs";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("offers Execute, Reverse Execute"), std::string::npos) << e.what();
  }
  EXPECT_THROW(EditorCommands::RunLine(*engine, "Canvas/Nothing:Execute"), Error);
  // This line has no colon to part an object path from a label.
  EXPECT_THROW(EditorCommands::RunLine(*engine, "no command here"), Error);
}

TEST_F(EditorCommandsTest, FrameRateCapAppliesOnTheFirstFrameButNotInTheEditorUnlessAsked) {
  // The frame rate is static too, so the test starts from a known 0 and puts it back at the end.
  Application::SetTargetFrameRate(0);
  Application::SetEditor(true);
  Make("Locker").AddComponent<Brassworks::Utilities::FPSLocker>();
  Frames(1);
  EXPECT_EQ(Application::TargetFrameRate(), 0);
  // The fields are set after AddComponent, so reaching 30 shows that the locker reads them on its
  // first frame, not when it is added.
  auto& asked = Make("Locker2").AddComponent<Brassworks::Utilities::FPSLocker>();
  *Registry::Of(asked)->FindField("_enableInEditor")->Get<bool>(asked) = true;
  *Registry::Of(asked)->FindField("_targetFPS")->Get<int>(asked) = 30;
  Frames(1);
  EXPECT_EQ(Application::TargetFrameRate(), 30);

  Application::SetEditor(false);
  // With default fields and outside the editor the cap is 60. The rate was 30 before, so the
  // change comes from this locker.
  Make("Locker3").AddComponent<Brassworks::Utilities::FPSLocker>();
  Frames(1);
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  Application::SetTargetFrameRate(0);
}

}  // namespace
