// salvo: the game. Window mode by default; --headless runs the same frame loop without a
// window or sound device, with a fixed frame time.

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string>

namespace {

struct Options {
  bool headless = false;
  bool demo = false;
  int frames = -1;
  float frameTime = 1.0f / 60.0f;
  unsigned seed = 12345;
};

int Run(const Options& opt) {
  engine::Engine eng;
  eng.UseFixedFrameTime(opt.frameTime);
  eng.SetBuildList({"Boot"});
  eng.LoadSceneNow("Boot");
  const int frames = opt.frames >= 0 ? opt.frames : (opt.demo ? 600 : 600);
  eng.RunFrames(frames);
  std::printf("salvo: ran %d frames headless (%.2f s of game time), scene '%s'\n", frames,
              eng.GetTime().time, eng.ActiveScene() ? eng.ActiveScene()->Name().c_str() : "-");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Salvo, a 3D artillery game"};
  Options opt;
  app.add_flag("--headless", opt.headless, "Run without a window or sound device, with a fixed frame time");
  app.add_flag("--demo", opt.demo, "Headless demo run");
  app.add_option("--frames", opt.frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", opt.frameTime, "Headless frame time in seconds")->check(CLI::PositiveNumber);
  app.add_option("--seed", opt.seed, "Seed of the random numbers");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  try {
    if (!opt.headless) std::printf("salvo: no window backend in this build yet; running headless\n");
    return Run(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "salvo: error: %s\n", e.what());
    return 1;
  }
}
