// The interface drawn by the offscreen renderer's overlay pass, read back as a picture.

#include "UiTestSupport.h"

#include "engine/core/Error.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>

namespace {

using engine::Color;
using ui_test::UiTest;

TEST_F(UiTest, OverlayDrawsImagesAndTextInHierarchyOrder) {
  auto& render = engine::RenderSystem::Get();
  try {
    render.UseOffscreenRenderer();
  } catch (const engine::Error& e) {
    GTEST_SKIP() << "no offscreen GL here: " << e.what();
  }
  render.Settings().skyColor = Color::Black();
  SetScreen({270, 480});  // a quarter of the reference resolution

  auto& back = Box("Back", {540, 960}, {800, 800});  // 200 x 200 px in the middle
  back.SetColor({0, 0, 1, 1});
  auto& front = Box("Front", {540, 960}, {400, 400});  // 100 x 100 px on top of it
  front.SetColor({1, 0, 0, 0.5f});
  auto& hidden = Box("Hidden", {200, 200}, {200, 200});  // a touch target nobody sees
  hidden.SetColor(Color::Clear());
  auto& label = Element("Label", {0, 1}, {1, 1}, {0, -80}, {0, 160}, {0.5f, 1});
  auto& text = label.GetSceneObject().AddComponent<engine::Text>();
  text.SetText("Salvo");
  text.SetFontSize(120);

  const engine::Texture pic = render.Capture();
  if (const char* out = std::getenv("SALVO_UI_DRAW_PNG")) pic.SavePng(out);
  ASSERT_EQ(pic.Width(), 270);
  ASSERT_EQ(pic.Height(), 480);
  auto expect = [&](int x, int yUp, Color want, const char* what) {
    const Color c = pic.GetPixel(x, 479 - yUp);
    EXPECT_NEAR(c.r, want.r, 0.02f) << what;
    EXPECT_NEAR(c.g, want.g, 0.02f) << what;
    EXPECT_NEAR(c.b, want.b, 0.02f) << what;
  };
  expect(135, 240, {0.5f, 0, 0.5f}, "half-transparent red over blue");
  expect(135 + 75, 240, {0, 0, 1}, "blue around it");
  expect(135 + 120, 240, {0, 0, 0}, "outside both");
  expect(50, 50, {0, 0, 0}, "the transparent image draws nothing");
  int white = 0;  // text pixels in the label band at the top
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 270; ++x) white += pic.GetPixel(x, y).r > 0.8f && pic.GetPixel(x, y).b > 0.8f;
  EXPECT_GT(white, 100);

  render.Capture();
  EXPECT_EQ(text.RenderCount(), 1) << "the same text is not rendered again";
}

// At a render scale below 1 only the scene is drawn smaller: the interface is drawn after it is
// stretched, at the screen's own pixels, so text is as sharp as at full scale.
TEST_F(UiTest, TextIsDrawnAtTheScreensPixelsWhateverTheRenderScale) {
  auto& render = engine::RenderSystem::Get();
  try {
    render.UseOffscreenRenderer();
  } catch (const engine::Error& e) {
    GTEST_SKIP() << "no offscreen GL here: " << e.what();
  }
  render.Settings().SetQualityLevel(0);  // stepped edges in the scene
  render.Settings().skyColor = Color::Black();
  SetScreen({270, 480});
  Make("Main Camera").AddComponent<engine::Camera>();
  engine::SceneObject& slab = Make("Slab");  // the lower half of the screen
  slab.GetTransform().SetPosition({0, -2, 10});
  slab.GetTransform().SetEulerAngles({0, 0, 30});
  slab.GetTransform().SetLocalScale({3, 3, 1});
  slab.AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), Color(1, 1, 1)).SetUnlit(true);
  auto& label = Element("Label", {0, 1}, {1, 1}, {0, -80}, {0, 160}, {0.5f, 1});
  auto& text = label.GetSceneObject().AddComponent<engine::Text>();
  text.SetText("Salvo");
  text.SetFontSize(120);

  // Pixels of rows [y0, y1) (from the top) that are neither black nor white: edges drawn soft.
  auto soft = [](const engine::Texture& pic, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < pic.Width(); ++x) {
        const float v = pic.GetPixel(x, y).g;
        n += v > 0.1f && v < 0.9f;
      }
    return n;
  };
  render.Settings().renderScale = 1;
  const engine::Texture full = render.Capture();
  render.Settings().renderScale = 0.5f;
  const engine::Texture half = render.Capture();
  ASSERT_EQ(render.LastFrameStats().sceneWidth, 135);
  ASSERT_EQ(half.Width(), 270);
  ASSERT_EQ(half.Height(), 480);
  if (const char* out = std::getenv("SALVO_UI_DRAW_PNG")) half.SavePng(out);
  int textPixels = 0, differ = 0;
  for (int y = 0; y < 70; ++y)  // the label's band at the top
    for (int x = 0; x < 270; ++x) {
      const Color a = full.GetPixel(x, y), b = half.GetPixel(x, y);
      textPixels += a.g > 0.8f;
      differ += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 2.5f / 255;
    }
  EXPECT_GT(textPixels, 100);
  EXPECT_EQ(differ, 0) << "the text's pixels, its edges' included, are the same at half the scene's size";
  EXPECT_EQ(soft(full, 300, 480), 0) << "the slab at full size: stepped";
  EXPECT_GT(soft(half, 300, 480), 20) << "the slab drawn at half the size and stretched: soft edges";
}

}  // namespace
