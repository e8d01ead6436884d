// Draws an interface into an offscreen GLES 3 context and reads the pixels back.

#include "UiTestSupport.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <vector>

namespace {

using engine::Vector2;

class OffscreenGl {
 public:
  OffscreenGl(int w, int h) : w_(w), h_(h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("ui", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
  }
  ~OffscreenGl() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ok() const { return context_ != nullptr; }
  // RGBA pixels, rows from the bottom.
  std::vector<unsigned char> Read() const {
    std::vector<unsigned char> px(static_cast<std::size_t>(w_) * h_ * 4);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
  const unsigned char* At(const std::vector<unsigned char>& px, int x, int y) const {
    return &px[(static_cast<std::size_t>(y) * w_ + x) * 4];
  }
  void SavePng(const std::vector<unsigned char>& px, const char* path) const {
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path, w_, h_, 4, px.data(), w_ * 4);
  }

 private:
  int w_, h_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

using ui_test::UiTest;

TEST_F(UiTest, DrawsImagesAndTextInHierarchyOrder) {
  OffscreenGl gl(270, 480);
  if (!gl.Ok()) GTEST_SKIP() << "no GLES 3 context here: " << SDL_GetError();
  ui->SetScreenSize({270, 480});  // a quarter of the reference resolution

  auto& back = Box("Back", {540, 960}, {800, 800});       // 200 x 200 px in the middle
  back.SetColor({0, 0, 1, 1});
  auto& front = Box("Front", {540, 960}, {400, 400});     // 100 x 100 px, on top
  front.SetColor({1, 0, 0, 0.5f});
  auto& hidden = Box("Hidden", {200, 200}, {200, 200});   // a touch target nobody sees
  hidden.SetColor(engine::Color::Clear());
  auto& label = Element("Label", {0, 1}, {1, 1}, {0, -80}, {0, 160}, {0.5f, 1});
  auto& text = label.GetSceneObject().AddComponent<engine::Text>();
  text.SetText("Salvo");
  text.SetFontSize(120);

  engine::UiRenderer renderer;
  engine::UiDrawList list;
  ui->UpdateLayout();
  ui->BuildDrawList(list);
  glViewport(0, 0, 270, 480);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer.Draw(list, {270, 480});
  const auto px = gl.Read();
  if (const char* out = std::getenv("SALVO_UI_DRAW_PNG")) gl.SavePng(px, out);

  auto expect = [&](int x, int y, int r, int g, int b, const char* what) {
    const unsigned char* p = gl.At(px, x, y);
    EXPECT_NEAR(p[0], r, 3) << what;
    EXPECT_NEAR(p[1], g, 3) << what;
    EXPECT_NEAR(p[2], b, 3) << what;
  };
  expect(135, 240, 128, 0, 127, "half-transparent red over blue");
  expect(135 + 75, 240, 0, 0, 255, "blue around it");
  expect(135 + 120, 240, 0, 0, 0, "outside both");
  expect(50, 50, 0, 0, 0, "the transparent image draws nothing");
  // Some white text pixels in the label band at the top (y 440..480).
  int white = 0;
  for (int y = 440; y < 480; ++y)
    for (int x = 0; x < 270; ++x) white += gl.At(px, x, y)[0] > 200 && gl.At(px, x, y)[2] > 200;
  EXPECT_GT(white, 100);
  EXPECT_EQ(renderer.UploadCount(), 1);

  // Drawing again with the same text uploads nothing new.
  list.Clear();
  ui->BuildDrawList(list);
  renderer.Draw(list, {270, 480});
  EXPECT_EQ(renderer.UploadCount(), 1);
}

}  // namespace
