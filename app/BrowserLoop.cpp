#include "app/BrowserLoop.h"

#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiModule.h"
#include "persistence/SaveTool.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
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
};

Loop* g_loop = nullptr;

void Stop(const std::string& error) {
  emscripten_cancel_main_loop();
  if (!error.empty()) std::fprintf(stderr, "salvo: error: %s\n", error.c_str());
  EM_ASM({ if (Module.salvoStopped) Module.salvoStopped(UTF8ToString($0)); }, error.c_str());
}

// The drawable follows the canvas's CSS size times the device pixel ratio, which changes on
// rotation, resize and zoom; the screen takes it before the frame is laid out.
void FollowCanvas(engine::Engine& eng) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  engine::Screen& screen = eng.GetModule<engine::Screen>();
  if (w > 0 && h > 0 && (w != screen.Width() || h != screen.Height())) screen.SetSize(w, h);
}

void Frame() {
  Loop& loop = *g_loop;
  try {
    const double start = emscripten_get_now();
    FollowCanvas(*loop.engine);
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
    if (loop.engine->QuitRequested()) Stop("");
  } catch (const std::exception& e) {
    Stop(e.what());
  }
}

}  // namespace

void Run(std::unique_ptr<engine::Engine> engine, const engine::DisplayOptions& display) {
  g_loop = new Loop{std::move(engine), display};  // lives as long as the page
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
