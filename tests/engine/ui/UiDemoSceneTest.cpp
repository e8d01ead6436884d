// The interface demo scene, loaded from its file and used through scripted pointer input.

#include "UiTestSupport.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cstdlib>

namespace {

using engine::PointerScript;
using engine::Vector2;

// Loads the demo scene on a 540 by 960 screen for each test and finds its objects by path. One
// test plays scripted taps and a drag, then checks what the wired events did to the status text,
// the crate and the slider. The other renders offscreen and samples pixels at points taken from
// the elements' screen rectangles.
class UiDemoSceneTest : public testing_support::EngineTest {
 protected:
  // The content folder and the scene builder are set before the load, which needs both to turn the
  // scene file into objects.
  UiDemoSceneTest() {
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Screen::Get().SetSize(540, 960);
    engine::SceneFiles::InstallSceneBuilder(*engine);
    engine->SetAllowScenesOutsideBuildList(true);
    demo = &engine->LoadSceneNow("UiDemo");
    Frames(1);
  }
  // Throws on a missing path, so a renamed object ends the test with its path instead of a null
  // dereference.
  engine::SceneObject& Find(const char* path) {
    engine::SceneObject* o = demo->Find(path);
    if (!o) throw engine::Error(std::string("no object ") + path);
    return *o;
  }
  Vector2 CenterOf(const char* path) { return Find(path).GetComponent<engine::RectTransform>()->ScreenRect().Center(); }
  // The script reports how many frames it spans, and running that many lets the release be handled
  // before the caller checks anything.
  void Tap(Vector2 p) {
    PointerScript s(*engine);
    s.Press(p).Release();
    Frames(s.Frames());
  }
  engine::Scene* demo = nullptr;
};

TEST_F(UiDemoSceneTest, ControlsWorkThroughTheirWiredEvents) {
  auto& status = *Find("Canvas/Status").GetComponent<engine::Text>();
  EXPECT_EQ(status.GetText(), "Tap FIRE");
  Tap(CenterOf("Canvas/Fire"));
  EXPECT_EQ(status.GetText(), "Fired!");

  auto& crate = Find("Crate");
  ASSERT_TRUE(crate.ActiveSelf());
  Tap(CenterOf("Canvas/Crate toggle"));
  EXPECT_FALSE(crate.ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Crate toggle").GetComponent<engine::Toggle>()->IsOn());

  auto& slider = *Find("Canvas/Power").GetComponent<engine::Slider>();
  EXPECT_EQ(slider.Value(), 60);
  const engine::Rect r = Find("Canvas/Power").GetComponent<engine::RectTransform>()->ScreenRect();
  PointerScript drag(*engine);
  // Ends at a quarter of the width, which must give 25, and 40 above the centre line, which must
  // not matter.
  drag.Press(CenterOf("Canvas/Power/Handle")).MoveTo({r.x + r.width * 0.25f, r.Center().y + 40}, 5).Release();
  Frames(drag.Frames());
  EXPECT_EQ(slider.Value(), 25);
  EXPECT_NEAR(CenterOf("Canvas/Power/Handle").x, r.x + r.width * 0.25f, 0.5f);
}

TEST_F(UiDemoSceneTest, DrawsTheInterfaceOverTheWorld) {
  auto& render = engine::RenderSystem::Get();
  try {
    render.UseOffscreenRenderer();
  } catch (const engine::Error& e) {
    GTEST_SKIP() << "no offscreen GL here: " << e.what();
  }
  const engine::Texture pic = render.Capture();
  if (const char* out = std::getenv("SALVO_UI_DEMO_PNG")) pic.SavePng(out);
  // Pointer y counts up from the bottom and pixel rows down from the top, so y 0 reads row 959 of
  // a 960 high picture.
  auto at = [&](Vector2 p) { return pic.GetPixel(int(p.x), pic.Height() - 1 - int(p.y)); };
  // The fire button's red, away from its label.
  const engine::Rect fire = Find("Canvas/Fire").GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Color red = at({fire.x + 6, fire.y + 6});
  EXPECT_GT(red.r, 0.75f);
  EXPECT_LT(red.g, 0.3f);
  // The slider's fill is orange, its empty part dark.
  const engine::Rect power = Find("Canvas/Power").GetComponent<engine::RectTransform>()->ScreenRect();
  // The slider starts at 60, so 0.3 of its width lies in the fill and 0.9 beyond it.
  const engine::Color fill = at({power.x + power.width * 0.3f, power.Center().y});
  EXPECT_GT(fill.r, 0.9f);
  EXPECT_NEAR(fill.g, 0.55f, 0.05f);
  const engine::Color empty = at({power.x + power.width * 0.9f, power.Center().y});
  EXPECT_LT(empty.r, 0.3f);
}

}  // namespace
