// The interface drawn by the offscreen renderer's overlay pass, read back as a picture.

#include "UiTestSupport.h"

#include "engine/core/Error.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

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

}  // namespace
