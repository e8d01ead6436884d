// The win window's "Save replay" says on its label what became of the save; whatever it says
// stays inside the button, at the normal text size and the larger one.

#include "tests/game/levels/LevelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/replays/SaveReplayButton.h"
#include "toolkit/services/ComfortSettings.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"

#include <gtest/gtest.h>

namespace {

class SaveReplayLabel : public level_test::LevelFixture {
 protected:
  ~SaveReplayLabel() override { engine::Text::SetSizeScale(1.0f); }
  void OpenWinWindow(int width, int height) {
    Open("Level1", width, height);
    auto& windows = *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
    windows.OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>("WinWindow"), true);
    Frames(40);  // the window's animation ends
    window = windows.CurrentWindow();
  }
  Brassworks::UserInterfaceManager::Window* window = nullptr;
};

}  // namespace

TEST_F(SaveReplayLabel, EveryTextOfTheButtonFitsInsideIt) {
  for (const auto& screen : {std::pair{540, 960}, std::pair{1280, 720}}) {
    OpenWinWindow(screen.first, screen.second);
    ASSERT_NE(window, nullptr);
    const auto buttons = window->GetSceneObject().GetComponentsInChildren<SaveReplayButton>(false);
    ASSERT_EQ(buttons.size(), 1u);
    engine::SceneObject& button = buttons[0]->GetSceneObject();
    const float inside = button.GetComponent<engine::RectTransform>()->LocalRect().width;
    const auto labels = button.GetComponentsInChildren<engine::Text>(false);
    ASSERT_EQ(labels.size(), 1u);
    for (const float scale : {1.0f, ComfortSettings::kLargerText}) {
      engine::Text::SetSizeScale(scale);
      for (const char* text : {SaveReplayButton::kSaveText, SaveReplayButton::kSavedText, SaveReplayButton::kFailedText}) {
        labels[0]->SetText(text);
        EXPECT_LE(labels[0]->PreferredSize().x, inside)
            << "'" << text << "' at text size x" << scale << " on " << screen.first << "x" << screen.second;
      }
    }
    engine::Text::SetSizeScale(1.0f);
  }
}
