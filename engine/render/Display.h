#pragma once
// How the program shows its frames: the window, or headless with the null renderer, or
// headless with the offscreen renderer when a screenshot is wanted. Used by the salvo program.

#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <filesystem>

namespace engine {

class Engine;

struct DisplayOptions {
  bool headless = false;
  std::filesystem::path screenshot;     // empty: none; else a PNG of the last frame run
  int width = Screen::kDefaultWidth;    // the window's first size, or the headless screen
  int height = Screen::kDefaultHeight;
  std::filesystem::path screenshotDir;  // where the screenshot key saves pictures (default: the data directory)
  // The picture's quality level (0 plain .. RenderSettings::kFullQuality); negative: the full
  // one, and in the window chosen by measured frame time from then on.
  int quality = -1;
  // The scene's share of the screen's pixels per side (RenderSettings::renderScale); the
  // interface is drawn at the screen's full size whatever it is.
  float renderScale = 1.0f;
  bool frameLog = false;  // log the frame rate and frame times once a second
  WindowOptions window;
};

// Sets the screen size and picks the renderer; the window also switches the engine to the real
// clock. Throws engine::Error when the window or the offscreen context cannot be made.
void StartDisplay(Engine& engine, const DisplayOptions& options);

// Runs `frames` frames (when negative: headless 600, the window until it is closed or the engine
// is asked to quit) and saves the screenshot of the last one. Returns the number of frames run.
int RunDisplayFrames(Engine& engine, int frames, const DisplayOptions& options);

}  // namespace engine
