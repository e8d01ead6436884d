// salvo: the game. Window mode by default; --headless runs the same frame loop without a
// window or sound device, with a fixed frame time.

#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Display.h"
#include "persistence/SaveTool.h"
#include "toolkit/services/EditorCommands.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Options {
  bool headless = false;
  bool demo = false;
  int frames = -1;
  float frameTime = 1.0f / 60.0f;
  unsigned seed = 12345;
  std::string dataDir;
  bool editor = false;
  std::string scene;  // opened directly, in editor mode; else the build list's first
  std::vector<std::string> commands;  // authoring commands run on the opened scene (editor mode)
  engine::DisplayOptions display;
};

int Run(const Options& opt) {
  engine::Engine eng;
  eng.UseFixedFrameTime(opt.frameTime);
  engine::Random::SetSeed(opt.seed);
  if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
  // Analytics and haptic pulses are kept as JSON lines in the data directory; nothing is sent.
  engine::DeviceServices::UseLocal(engine::Application::PersistentDataPath());
  engine::Application::SetEditor(opt.editor || !opt.scene.empty());
  engine::SceneFiles::InstallSceneBuilder(eng);
  engine::SceneFiles::LoadBuildList(eng);  // content/build.json, the boot scene first
  eng.SetAllowScenesOutsideBuildList(engine::Application::IsEditor());
  const std::string scene = opt.scene.empty() ? eng.BuildList().front() : opt.scene;
  engine::DisplayOptions display = opt.display;
  display.headless = opt.headless || opt.demo;
  engine::StartDisplay(eng, display);
  if (!display.headless) eng.GetModule<engine::AudioSystem>().UseMixer();  // sound card, else SDL's dummy driver
  eng.LoadSceneNow(scene);
  for (const std::string& c : opt.commands) Brassworks::EditorCommands::RunLine(eng, c);
  const int frames = engine::RunDisplayFrames(eng, opt.frames, display);
  std::printf("salvo: ran %d frames %s (%.2f s of game time), scene '%s'\n", frames,
              display.headless ? "headless" : "in the window", eng.GetTime().time,
              eng.ActiveScene() ? eng.ActiveScene()->Name().c_str() : "-");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Salvo, a 3D artillery game"};
  Options opt;
  app.add_flag("--headless", opt.headless, "Run without a window or sound device, with a fixed frame time");
  app.add_flag("--demo", opt.demo, "Headless demo: the game from its boot scene, 600 frames unless told");
  app.add_option("--frames", opt.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", opt.frameTime, "Headless frame time in seconds")->check(CLI::PositiveNumber);
  app.add_option("--seed", opt.seed, "Seed of the random numbers");
  app.add_option("--data-dir", opt.dataDir, "Persistent data directory (default: $XDG_DATA_HOME/salvo)");
  app.add_flag("--editor", opt.editor, "Developer mode: any scene may be opened directly");
  app.add_option("--scene", opt.scene, "Open this scene (content/scenes/NAME.json) directly, in editor mode");
  app.add_option("--command", opt.commands,
                 "Authoring command 'Object/Path:Command' run on the opened scene in editor mode (repeatable)");
  app.add_option("--screenshot", opt.display.screenshot, "Save the last frame as PNG (headless: drawn offscreen)");
  app.add_option("--width", opt.display.width, "Screen width in pixels")->check(CLI::PositiveNumber);
  app.add_option("--height", opt.display.height, "Screen height in pixels")->check(CLI::PositiveNumber);
  CLI::App* save = app.add_subcommand("save", "Look at or delete the save file (honours --data-dir)");
  save->require_subcommand(1);
  CLI::App* saveShow = save->add_subcommand("show", "Print the save record as the game reads it");
  CLI::App* saveReset = save->add_subcommand("reset", "Delete the saves; the next start writes a new record");
  for (CLI::App* c : {save, saveShow, saveReset}) c->fallthrough();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  try {
    if (*save) {
      if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
      return *saveShow ? SaveTool::Show(std::cout) : SaveTool::Reset(std::cout);
    }
    return Run(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "salvo: error: %s\n", e.what());
    return 1;
  }
}
