#include "app/BrowserLoop.h"

#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderScale.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiModule.h"
#include "persistence/SaveTool.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cmath>
#include <exception>
#include <fmt/format.h>
#include <sstream>
#include <string>

namespace BrowserLoop {
namespace {

struct Loop {
  std::unique_ptr<engine::Engine> engine;
  engine::DisplayOptions display;
  long frames = 0;
  double workMs = 0;  // time spent inside the game's frames, all frames together
  std::string scene;
  std::string pointers;
  // The drawing size and quality by measured frame time; absent when the quality was given.
  std::unique_ptr<engine::RenderScale> scale;
  double lastStart = -1, loggedAt = 0;
  int drawnW = 0, drawnH = 0;
  std::function<bool(long)> afterFrame;
};

Loop* g_loop = nullptr;

void Stop(const std::string& error) {
  emscripten_cancel_main_loop();
  if (!error.empty()) std::fprintf(stderr, "salvo: error: %s\n", error.c_str());
  EM_ASM({ if (Module.salvoStopped) Module.salvoStopped(UTF8ToString($0)); }, error.c_str());
}

constexpr double kBudget = 1.0 / 60.0;  // the frame rate held where the device can

// The canvas's pixels: its CSS size times the device pixel ratio (which change on rotation,
// resize and zoom), never more than the screen has; the screen takes the drawable's size before
// the frame is laid out. The scene is drawn at the render scale of that and stretched onto it,
// the interface at the canvas's own pixels, so its text stays sharp at any scale.
void FollowCanvas(Loop& loop) {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const double ratio = emscripten_get_device_pixel_ratio();
  if (loop.scale) loop.scale->SetPixelRatio(ratio);
  const double scale = loop.scale ? loop.scale->Current().scale : 1.0;
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size("#canvas", &cw, &ch);
  if (cssW > 0 && cssH > 0 && (cw != w || ch != h)) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
  }
  // The canvas's own size, not SDL's drawable (SDL counts the full pixel ratio).
  engine::Screen& screen = loop.engine->GetModule<engine::Screen>();
  if (cw > 0 && ch > 0 && (cw != screen.Width() || ch != screen.Height())) screen.SetSize(cw, ch);
  engine::RenderSettings& settings = loop.engine->GetModule<engine::RenderSystem>().Settings();
  if (loop.scale) settings.renderScale = static_cast<float>(scale);
  int sceneW = 0, sceneH = 0;
  settings.SceneSize(screen.Width(), screen.Height(), sceneW, sceneH);
  if (sceneW != loop.drawnW || sceneH != loop.drawnH) {
    loop.drawnW = sceneW;
    loop.drawnH = sceneH;
    EM_ASM({ if (Module.salvoRenderScale) Module.salvoRenderScale($0, $1, $2, $3); }, scale, sceneW, sceneH,
           screen.Width());
  }
}

// Judges the frame's period; a new step sets the picture's quality (the scene's size follows next
// frame).
void JudgeFrame(Loop& loop, double start) {
  const double period = loop.lastStart >= 0 ? (start - loop.lastStart) / 1000.0 : -1;
  loop.lastStart = start;
  if (!loop.scale || period <= 0) return;
  engine::RenderScale& rs = *loop.scale;
  const bool changed = rs.Add(period, kBudget);
  if (changed) {
    loop.engine->GetModule<engine::RenderSystem>().Settings().SetQualityLevel(rs.Current().quality);
    engine::Log::Info(fmt::format("Render scale {:.2f}, quality {}: frames took {:.1f} ms (median) for a {:.1f} ms budget",
                                  rs.Current().scale, rs.Current().quality, rs.MedianPeriod() * 1000, kBudget * 1000));
  }
  if (loop.display.frameLog && start - loop.loggedAt >= 1000 && rs.MedianPeriod() > 0) {
    loop.loggedAt = start;
    const engine::Screen& screen = loop.engine->GetModule<engine::Screen>();
    engine::Log::Info(fmt::format("Render scale {:.2f} (scene {}x{} of {}x{} pixels, {:.2f} per point), quality {}; "
                                  "frames {:.1f} ms (median)",
                                  rs.Current().scale, loop.drawnW, loop.drawnH, screen.Width(), screen.Height(),
                                  rs.Current().scale * rs.PixelRatio(), rs.Current().quality, rs.MedianPeriod() * 1000));
  }
}

void Frame() {
  Loop& loop = *g_loop;
  try {
    const double start = emscripten_get_now();
    JudgeFrame(loop, start);
    FollowCanvas(loop);
    loop.engine->RunFrame();
    loop.workMs += emscripten_get_now() - start;
    if (++loop.frames == 1) EM_ASM({ if (Module.salvoFirstFrame) Module.salvoFirstFrame(); });
    // What the page (and its checks) may read: the frame count and the scene being played.
    const engine::Scene* scene = loop.engine->ActiveScene();
    const std::string name = scene ? scene->Name() : std::string();
    if (name != loop.scene) {
      loop.scene = name;
      EM_ASM({ if (Module.salvoScene) Module.salvoScene(UTF8ToString($0)); }, name.c_str());
    }
    EM_ASM({ if (Module.salvoFrame) Module.salvoFrame($0, $1); }, static_cast<double>(loop.frames), loop.workMs);
    // The pointers the event system holds pressed, "id x y" each in screen pixels (y up), so the
    // page can show that each finger arrives as its own pointer.
    const engine::EventSystem& events = loop.engine->GetModule<engine::UiModule>().Events();
    std::string pointers;
    for (int id = 0; id < 16; ++id)
      if (events.IsPressed(id)) {
        const engine::Vector2 p = events.Position(id);
        pointers += fmt::format("{}{} {:.0f} {:.0f}", pointers.empty() ? "" : ";", id, p.x, p.y);
      }
    if (pointers != loop.pointers) {
      loop.pointers = pointers;
      EM_ASM({ if (Module.salvoPointers) Module.salvoPointers(UTF8ToString($0)); }, pointers.c_str());
    }
    if (loop.engine->QuitRequested() || (loop.afterFrame && loop.afterFrame(loop.frames))) Stop("");
  } catch (const std::exception& e) {
    Stop(e.what());
  }
}

}  // namespace

void Run(std::unique_ptr<engine::Engine> engine, const engine::DisplayOptions& display,
         std::function<bool(long)> afterFrame) {
  g_loop = new Loop{std::move(engine), display};  // lives as long as the page
  g_loop->afterFrame = std::move(afterFrame);
  if (display.quality < 0) {  // the size and the quality follow the frame time together
    g_loop->engine->GetModule<engine::RenderSystem>().SetAutoQuality(false);
    g_loop->scale = std::make_unique<engine::RenderScale>(emscripten_get_device_pixel_ratio(),
                                                          engine::RenderSettings::kFullQuality);
  }
  // 0 frames per second: one frame per animation frame, at the display's own rate.
  emscripten_set_main_loop(Frame, 0, 1);
  std::abort();  // not reached: the call above unwinds the stack into the browser
}

}  // namespace BrowserLoop

// The save record as the game reads it (what `salvo save show` prints), for the page to show or
// check; the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* SalvoSaveRecord() {
  static std::string text;
  std::ostringstream out;
  try {
    SaveTool::Show(out);
  } catch (const std::exception& e) {
    out << "error: " << e.what();
  }
  text = out.str();
  return text.c_str();
}

// The live scene as a scene file (what `--write-scene` writes), for the page's checks to read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* SalvoSceneText() {
  static std::string text;
  text.clear();
  try {
    if (BrowserLoop::g_loop && BrowserLoop::g_loop->engine->ActiveScene())
      text = engine::SceneFiles::WriteScene(*BrowserLoop::g_loop->engine->ActiveScene());
  } catch (const std::exception& e) {
    text = std::string("error: ") + e.what();
  }
  return text.c_str();
}

// The browser's back gesture (the page hands it over instead of leaving): the platform's back key
// in the next frame, which the game reads as it reads Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void SalvoBack() {
  if (BrowserLoop::g_loop) BrowserLoop::g_loop->engine->GetInput().QueueKeyPress(engine::Key::Back);
}
