// The autoplay over every shipped level, headless: seconds of wall time per second of game
// time for the whole run, and the slowest frame split into logic, physics and drawing. Run
// with the null renderer and with the offscreen renderer (drawing for real, no display).
// The physics share is timed between two probe modules placed round the physics module.

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Module.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceServices.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "game/autoplay/Autoplay.h"
#include "persistence/store/GameSaverBase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Shared by the probe modules: PhysicsStart writes the start times, PhysicsEnd adds up the steps,
// and FrameProbe reads the result at the end of the frame.
struct FrameTimes {
  Clock::time_point frameStart, physicsStart;
  double physics = 0;  // this frame's physics seconds
};
FrameTimes g_times;

// Created before the physics module: its step hook runs first.
class PhysicsStart : public engine::Module {
 public:
  explicit PhysicsStart(engine::Engine&) {}
  // The input hook serves as the start of the frame. Clearing the sum here leaves it at 0 for a
  // frame without a physics step.
  void OnInput() override {
    g_times.frameStart = Clock::now();
    g_times.physics = 0;
  }
  void OnPhysicsStep(float) override { g_times.physicsStart = Clock::now(); }
};
// Created after it: its step hook runs last.
class PhysicsEnd : public engine::Module {
 public:
  explicit PhysicsEnd(engine::Engine&) {}
  void OnPhysicsStep(float) override {
    // Adds instead of assigning, since a frame may hold several steps: two of 2 ms and 3 ms count
    // as 5 ms.
    g_times.physics += std::chrono::duration<double>(Clock::now() - g_times.physicsStart).count();
  }
};

struct Slowest {
  double total = 0, physics = 0, drawing = 0;
};

// Wraps RunFrame through the engine's end-of-frame hook: records the slowest frame.
class FrameProbe : public engine::Module {
 public:
  explicit FrameProbe(engine::Engine& e) : engine_(e) {}
  void OnEndFrame() override {
    const double total = std::chrono::duration<double>(Clock::now() - g_times.frameStart).count();
    // The three values are replaced together, so the split belongs to one frame and is not a mix
    // of separate maxima. An equal later frame does not replace the earlier one.
    if (total > slowest.total) {
      slowest.total = total;
      slowest.physics = g_times.physics;
      slowest.drawing = engine_.GetModule<engine::RenderSystem>().LastFrameStats().drawSeconds;
    }
  }
  engine::Engine& engine_;
  Slowest slowest;
};

struct RunResult {
  double wall = 0, game = 0;
  Slowest slowest;
  int won = 0, levels = 0;
};

// Plays each level in an engine of its own and adds up the times. Only the play itself is on the
// wall clock; setup and scene loading come before t0.
RunResult PlayAll(bool offscreen) {
  RunResult out;
  const auto content = std::filesystem::path(SALVO_SOURCE_DIR) / "content";
  engine::Resources::SetContentDir(content);
  for (const std::string& level : engine::SceneFiles::ReadBuildList(content / "build.json")) {
    // rfind from position 0 tests the prefix: "Level12" is played, "Tutorial" is skipped.
    if (level.rfind("Level", 0) != 0) continue;
    const auto data = std::filesystem::temp_directory_path() / "salvo-bench-autoplay";
    // From here to the seed, state kept outside the engine is reset, so that a level does not
    // depend on those played before it.
    std::filesystem::remove_all(data);
    engine::Application::SetPersistentDataPath(data);
    engine::DeviceServices::UseRecording();
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    engine::Resources::Clear();
    engine::Random::SetSeed(12345);
    engine::Engine eng;
    eng.UseFixedFrameTime();
    engine::Application::SetEditor(true);
    engine::SceneFiles::InstallSceneBuilder(eng);
    engine::SceneFiles::LoadBuildList(eng);
    eng.SetAllowScenesOutsideBuildList(true);
    // The order of these requests matters: PhysicsStart, then PhysicsWorld, then PhysicsEnd. In
    // another order the probes would no longer enclose the physics step, and its time would be
    // counted as logic.
    eng.GetModule<PhysicsStart>();
    engine::DisplayOptions display;
    display.headless = true;
    if (offscreen) display.screenshot = data / "unused.png";  // picks the offscreen renderer
    engine::StartDisplay(eng, display);
    // The result is not used; the request makes sure the physics module exists before PhysicsEnd
    // is created.
    eng.GetModule<engine::PhysicsWorld>();
    eng.GetModule<PhysicsEnd>();
    FrameProbe& probe = eng.GetModule<FrameProbe>();
    eng.LoadSceneNow(level);
    std::ostringstream log;
    Autoplay::Options options;
    options.maxLevels = 1;
    options.tutorialDone = true;
    Autoplay autoplay(eng, log, options);
    const auto t0 = Clock::now();
    autoplay.Run();
    out.wall += std::chrono::duration<double>(Clock::now() - t0).count();
    // The engine is new for each level, so its clock holds this level's game time alone.
    out.game += eng.GetTime().time;
    ++out.levels;
    // Adds 1 or 0. With maxLevels at 1 the first result is this level's, and a run without results
    // counts as not won.
    out.won += !autoplay.Results().empty() && autoplay.Results()[0].won;
    // Copied out here because the probe belongs to the engine, which ends with this pass of the
    // loop.
    if (probe.slowest.total > out.slowest.total) out.slowest = probe.slowest;
  }
  // The editor setting is static and would otherwise outlast the run.
  engine::Application::SetEditor(false);
  return out;
}

void Report(benchmark::State& state, const RunResult& r) {
  state.counters["wall_per_game_s"] = r.game > 0 ? r.wall / r.game : 0;
  state.counters["slowest_frame_ms"] = r.slowest.total * 1000;
  state.counters["slowest_physics_ms"] = r.slowest.physics * 1000;
  state.counters["slowest_drawing_ms"] = r.slowest.drawing * 1000;
  // Logic is not measured but is what remains: a 20 ms frame with 6 ms of physics and 9 ms of
  // drawing leaves 5 ms. Anything else in the frame falls into this share.
  state.counters["slowest_logic_ms"] = (r.slowest.total - r.slowest.physics - r.slowest.drawing) * 1000;
  state.counters["levels_won"] = r.won;
}

// Kept at file scope so that main can print them once the benchmarks have finished.
RunResult g_null, g_offscreen;

void NullRenderer(benchmark::State& state) {
  for (auto _ : state) g_null = PlayAll(false);
  Report(state, g_null);
}
void Offscreen(benchmark::State& state) {
  for (auto _ : state) g_offscreen = PlayAll(true);
  Report(state, g_offscreen);
}

}  // namespace

int main(int argc, char** argv) {
  // One iteration already plays every level, so the library is told not to choose a count of its
  // own.
  benchmark::RegisterBenchmark("Autoplay/null renderer", NullRenderer)->Iterations(1)->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("Autoplay/offscreen", Offscreen)->Iterations(1)->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so whatever is left is a mistake and ends the
  // program before the long run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, r] : {std::pair<const char*, RunResult&>{"null renderer", g_null}, {"offscreen", g_offscreen}}) {
    // No levels means this benchmark was filtered out, and the division by game time below would
    // have nothing to work on.
    if (r.levels == 0) continue;
    std::printf("autoplay, %s: %d of %d levels won, %.1f s of game time in %.2f s: %.3f s of wall time per s of game time\n",
                name, r.won, r.levels, r.game, r.wall, r.wall / r.game);
    std::printf("  slowest frame %.2f ms: logic %.2f ms, physics %.2f ms, drawing %.2f ms\n", r.slowest.total * 1000,
                (r.slowest.total - r.slowest.physics - r.slowest.drawing) * 1000, r.slowest.physics * 1000,
                r.slowest.drawing * 1000);
  }
  return 0;
}
