#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

class ScreenTest : public testing_support::EngineTest {};

TEST_F(ScreenTest, SizeSafeAreaAndResizeEvents) {
  Screen& s = Screen::Get();
  EXPECT_EQ(s.Width(), 540);  // portrait by default
  EXPECT_EQ(s.Height(), 960);
  std::vector<std::pair<int, int>> raised;
  s.onResize.Add([&](int w, int h) { raised.emplace_back(w, h); });
  s.SetSize(540, 960);  // no change, no event
  s.SetSize(1080, 1920);
  s.SetSize(0, -5);  // taken as 1 x 1
  EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{1080, 1920}, {1, 1}}));
  // The safe area is the whole screen and follows it, until one is set.
  s.SetSize(1080, 1920);
  EXPECT_EQ(s.SafeArea(), (Rect{0, 0, 1080, 1920}));
  s.SetSafeArea({0, 80, 1080, 1760});
  s.SetSize(1080, 2000);
  EXPECT_EQ(s.SafeArea(), (Rect{0, 80, 1080, 1760}));
  s.ResetSafeArea();
  EXPECT_EQ(s.SafeArea(), (Rect{0, 0, 1080, 2000}));
}
