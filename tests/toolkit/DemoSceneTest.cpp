// The toolkit demo scene from its files: its autoplay taps through the event system, the
// switches write the save file, the coin label flashes, the shop window opens and goes back.

#include "SaveFixture.h"
#include "engine/assets/SceneFiles.h"
#include "engine/ui/Text.h"
#include "toolkit/ui/WindowsController.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using Brassworks::UserInterfaceManager::Window;
using Brassworks::UserInterfaceManager::WindowsController;

class DemoSceneTest : public toolkit_test::SaveFixture {};

TEST_F(DemoSceneTest, AutoplayDrivesTheToolkit) {
  engine->SetAllowScenesOutsideBuildList(true);
  SceneFiles::InstallSceneBuilder(*engine);
  engine->LoadSceneNow("ToolkitDemo");
  auto* windows = engine->FindObjectOfType<WindowsController>(true);
  ASSERT_NE(windows, nullptr);
  Window* game = windows->FindWindow("Game");
  ASSERT_NE(game, nullptr);
  auto* amount = game->GetTransform().Find("Coins/Amount")->GetSceneObject().GetComponent<Text>();
  EXPECT_EQ(amount->GetText(), "0");

  Frames(42);  // +25 at 0.3 s, both switches at 0.5 and 0.55 s, "Buy 500" at 0.6 s
  EXPECT_EQ(amount->GetText(), "25");
  EXPECT_EQ(amount->GetColor(), Color::Red());
  EXPECT_TRUE(FileHas("\"SoundsOn\":false,\"HapticsOn\":false"));

  Frames(30);  // "Shop" at 1.0 s
  Window* shop = windows->FindWindow("Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(game->GetSceneObject().ActiveSelf());  // opened on top
  EXPECT_NE(amount->GetColor(), Color::Red());

  Frames(90);  // "Back" at 2.2 s, then the closing slide
  EXPECT_FALSE(shop->GetSceneObject().ActiveSelf());
  EXPECT_EQ(windows->CurrentWindow(), game);
}

}  // namespace
