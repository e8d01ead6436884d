#include "engine/render/Display.h"

#include "engine/assets/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <fmt/format.h>


namespace engine {

void StartDisplay(Engine& engine, const DisplayOptions& o) {
  if (o.width < 1 || o.height < 1) throw Error(fmt::format("Screen size {}x{} is not a picture", o.width, o.height));
  engine.GetModule<Screen>().SetSize(o.width, o.height);
  RenderSystem& rs = engine.GetModule<RenderSystem>();
  rs.SetScreenshotDirectory(o.screenshotDir.empty() ? Application::PersistentDataPath() : o.screenshotDir);
  if (o.quality >= 0) rs.Settings().SetQualityLevel(o.quality);
  rs.SetAutoQuality(!o.headless && o.quality < 0);
  rs.Settings().renderScale = o.renderScale;
  rs.SetFrameLog(o.frameLog);
  if (o.headless) {
    if (o.screenshot.empty()) rs.UseNullRenderer();
    else rs.UseOffscreenRenderer();
    return;
  }
  rs.OpenWindow(o.window);
  engine.UseRealClock();
}

int RunDisplayFrames(Engine& engine, int frames, const DisplayOptions& o) {
  RenderSystem& rs = engine.GetModule<RenderSystem>();
  if (frames < 0 && o.headless) frames = 600;
  if (frames == 0) {
    if (!o.screenshot.empty()) rs.Capture().SavePng(o.screenshot);
    return 0;
  }
  int ran = 0;
  while (!engine.QuitRequested() && (frames < 0 || ran < frames)) {
    // Requested before the last frame runs, so that this frame is the one saved: with 5 frames,
    // when ran is 4.
    if (ran == frames - 1 && !o.screenshot.empty()) rs.RequestScreenshot(o.screenshot);
    engine.RunFrame();
    ++ran;
  }
  if (!o.screenshot.empty()) {
    if (ran < frames)  // the window was closed first
      throw Error(fmt::format("No screenshot: the window closed after {} of {} frames", ran, frames));
    if (!rs.LastScreenshotError().empty()) throw Error(rs.LastScreenshotError());
  }
  return ran;
}

}  // namespace engine
