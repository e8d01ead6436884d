// The window's event pump, run on SDL's offscreen video driver (no display needed).
#include "engine/core/Input.h"
#include "engine/render/Display.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

// Brings up the display in window mode with the demo scene before each test, so that events pushed
// into SDL's queue are pumped by ordinary engine frames.
class WindowMode : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // SDL reads the driver's name when its video part starts, so this must come before
    // StartDisplay.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DisplayOptions o;
    o.screenshotDir = temp.Path() / "data";
    o.window.targetFrameRate = 0;
    StartDisplay(*engine, o);
    BuildRenderDemo(*scene);
  }
  // SDL copies the event into its queue, so the local may go out of scope; nothing reacts until
  // the next frame pumps the queue.
  static void PushKey(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowMode, KeysFeedInputEventsReachTheHookAndTheScreenshotKeySavesToTheDataFolder) {
  auto& rs = engine->GetModule<RenderSystem>();
  ASSERT_EQ(rs.Kind(), RendererKind::Window);
  EXPECT_TRUE(engine->UsesRealClock());
  int seen = 0;
  // Counts key-down events alone, because SDL may also send window events through the same hook.
  rs.onSdlEvent.Add([&](const SDL_Event& e) { seen += e.type == SDL_KEYDOWN; });
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  PushKey(SDL_KEYDOWN, SDLK_F12);
  Frames(1);
  EXPECT_TRUE(engine->GetInput().GetKeyDown(Key::Space));
  EXPECT_TRUE(engine->GetInput().GetKey(Key::F12));
  EXPECT_EQ(seen, 2);
  PushKey(SDL_KEYUP, SDLK_SPACE);
  Frames(1);
  EXPECT_TRUE(engine->GetInput().GetKeyUp(Key::Space));
  EXPECT_FALSE(engine->GetInput().GetKey(Key::Space));

  int shots = 0;
  for (const auto& f : std::filesystem::directory_iterator(temp.Path() / "data")) {
    EXPECT_EQ(f.path().extension(), ".png");
    const Texture t = Texture::LoadFile(f.path());
    EXPECT_EQ(t.Width(), engine->GetModule<Screen>().Width());
    ++shots;
  }
  // F12 stays down through both frames, yet one press makes one picture.
  EXPECT_EQ(shots, 1);
}

TEST_F(WindowMode, ResizeReachesTheScreenAndClosingEndsTheLoop) {
  auto& screen = engine->GetModule<Screen>();
  EXPECT_EQ(screen.Width(), 540);
  EXPECT_EQ(screen.Height(), 960);
  int resized = 0;
  screen.onResize.Add([&](int, int) { ++resized; });
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 300, 400);
  Frames(1);
  // The drawable size is in pixels and can differ from the window size on dense displays; the
  // screen must follow the pixels.
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  EXPECT_EQ(screen.Width(), dw);
  EXPECT_EQ(screen.Height(), dh);
  EXPECT_EQ(dw, 300);
  EXPECT_EQ(resized, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  DisplayOptions o;
  // The quit event is already queued, so the first frame pumps it, still counts as run, and the
  // loop ends at 1.
  const int ran = RunDisplayFrames(*engine, -1, o);  // until the window closes
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(engine->QuitRequested());
}

// Below render scale 1 the window's own surface takes the stretched scene and then the overlay at
// its full size, and a picture of the window is read from there: an overlay quad's edges stay
// where they are, as sharp as at full scale.
TEST_F(WindowMode, AtALowerRenderScaleTheOverlayIsDrawnOnTheWindowsOwnPixels) {
  auto& rs = engine->GetModule<RenderSystem>();
  rs.Settings().SetQualityLevel(0);
  rs.onOverlay.Add([](QuadBatch& q) { q.Draw(Rect(11, 11, 41, 23), Color(1, 0, 0, 1)); });
  rs.Settings().renderScale = 1;
  const Texture full = rs.Capture();
  rs.Settings().renderScale = 0.5f;
  const Texture half = rs.Capture();
  EXPECT_EQ(rs.LastFrameStats().sceneWidth, 270);
  ASSERT_EQ(half.Width(), full.Width());
  ASSERT_EQ(half.Height(), full.Height());
  auto red = [](const Texture& t, int x, int yUp) {
    const Color c = t.GetPixel(x, t.Height() - 1 - yUp);
    return c.r > 0.95f && c.g < 0.05f && c.b < 0.05f;
  };
  int inside = 0, differ = 0;
  for (int y = 6; y < 40; ++y)
    for (int x = 6; x < 58; ++x) {
      inside += red(full, x, y);
      differ += red(full, x, y) != red(half, x, y);
    }
  EXPECT_EQ(inside, 41 * 23);
  EXPECT_EQ(differ, 0);
}
