// Frames per second of the renderer, drawn offscreen:
//   scene 0  the render demo (fog, smoke plume, burst)
//   scene 1  3000 boxed pieces with 6 particle systems of 500 particles
//   scene 2  the 3000 pieces alone (the scene the batching and culling work was first measured on)
//   scene 3  the heaviest level, Level12, intact (as it opens, the camera on its buildings)
//   scene 4  Level12 mid-collapse: 300 of its pieces freed and thrown, an explosion among them
// at the phone's 540 x 960 (and the first two at 1280 x 720), each at the quality levels the
// game picks from (RenderQuality: 3 full finish ... 0 plain). The frame time is split into the
// scene update and the drawing; draw calls, meshes and shadow casters drawn per frame are
// counted, and the processor time of all threads (the software rasteriser's too) per frame.
// After the table, one run per scene with every pass finished and timed on its own (which makes
// the frame slower: the passes stop overlapping) says where a frame's drawing goes.
//
// The anchor: the raw GL ES program that draws the render demo's boxes with the least code
// (SALVO_RAW_ANCHOR=path to it; see the shared anchors). Our renderer draws the same scene
// (2000 boxes and the ground) at 1280 x 720, in turns with the raw program run as a child
// (ours raw ours raw ...), with the full finish (4x multisampling, four shadow taps) and plain;
// "anchor scene, full finish, ours / raw = X" is our frames per second over the raw program's.
//
// Peak memory: the program runs itself again (--peak-memory-child) to open Level12 at
// 540 x 960, quality 3, offscreen and draw 120 frames, and prints the child's peak resident size
// against the budget of 128 MiB, and the same with the null renderer.

#include "HeaviestLevel.h"
#include "PrivateDataDir.h"

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

using namespace engine;

namespace {

struct Result {
  double fps = 0, updateMs = 0, drawMs = 0;
  int drawCalls = 0, instances = 0, casters = 0, triangles = 0;
  double workMs = 0;  // processor time of all the process's threads per frame (the rasteriser's too)
  double mainMs = 0;  // processor time of the main thread per frame (the game, the driver's vertex work)
};

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
// (scene, width, height, quality level) -> result
std::map<std::tuple<int, int, int, int>, Result> g_results;
std::string g_gpu;

const char* SceneName(int scene) {
  switch (scene) {
    case 0: return "render demo";
    case 1: return "3000 pieces + 6 x 500 particles";
    case 2: return "3000 pieces (no effects)";
    case 3: return "Level12 intact";
    case 4: return "Level12 mid-collapse";
    default: return "anchor scene";
  }
}

constexpr int kFreed = 300;

// A scene ready to draw; Level12 is opened as the game opens it. `scale`: the render scale (the
// scene's share of the screen's pixels per side; the interface keeps the full size).
std::unique_ptr<Engine> Open(int sceneKind, int width, int height, int quality, float scale = 1) {
  auto eng = std::make_unique<Engine>();
  eng->UseFixedFrameTime(1.0f / 60.0f);
  eng->GetModule<Screen>().SetSize(width, height);
  RenderSystem& rs = eng->GetModule<RenderSystem>();
  rs.UseOffscreenRenderer();
  if (sceneKind == 3 || sceneKind == 4) {  // Level12
    Scene& scene = bench_support::OpenHeaviestLevel(*eng);
    eng->RunFrames(3);
    if (sceneKind == 4) {
      const bench_support::Freed freed = bench_support::FreePieces(scene, kFreed);
      if (freed.pieces > 0) {
        CopyParams at;
        at.position = freed.centre;
        Resources::LoadPrefabOrThrow("Explosion").Instantiate(at);
      }
      eng->RunFrames(6);  // the blast under way: pieces in the air, smoke and dust out
    }
  } else {
    Scene& scene = eng->CreateScene("RenderDemo");
    RenderDemoOptions opt;
    if (sceneKind == 1) {
      opt.boxes = 3000;
      opt.extraSystems = 6;
      opt.particlesPerSystem = 500;
    } else if (sceneKind == 2) {
      opt.boxes = 3000;
      opt.effects = false;
    } else if (sceneKind == 5) {  // the raw anchor's scene: boxes and the ground only
      opt.boxes = 2000;
      opt.effects = opt.line = opt.decal = false;
    }
    BuildRenderDemo(scene, opt);
    eng->RunFrames(1);
  }
  rs.Settings().SetQualityLevel(quality);  // after the scene's own settings
  rs.Settings().renderScale = scale;
  eng->RunFrames(2);
  g_gpu = rs.GpuName();
  return eng;
}

// Level12 changes as it runs (pieces fall and come to rest, the blast fades), so every
// iteration is a fresh level and its next kFrames frames.
constexpr int kFrames = 40;

void RenderFrames(benchmark::State& state) {
  const int sceneKind = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  const int quality = static_cast<int>(state.range(3));
  const float scale = state.range(4) > 0 ? float(state.range(4)) / 100.0f : 1.0f;
  const bool fresh = sceneKind == 3 || sceneKind == 4;
  std::unique_ptr<Engine> eng = fresh ? nullptr : Open(sceneKind, width, height, quality, scale);

  double total = 0, draw = 0, cpu = 0, mainCpu = 0;
  std::int64_t frames = 0;
  int drawCalls = 0, instances = 0, casters = 0, triangles = 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      eng.reset();
      eng = Open(sceneKind, width, height, quality, scale);
      state.ResumeTiming();
    }
    RenderSystem& rs = eng->GetModule<RenderSystem>();
    const double cpu0 = CpuSeconds(RUSAGE_SELF), main0 = CpuSeconds(RUSAGE_THREAD);
    for (int i = 0; i < (fresh ? kFrames : 1); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      eng->RunFrame();
      total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      draw += rs.LastFrameStats().drawSeconds;
      drawCalls = rs.LastFrameStats().drawCalls;
      instances = rs.LastFrameStats().instances;
      casters = rs.LastFrameStats().shadowCasters;
      triangles = rs.LastFrameStats().triangles;
      ++frames;
    }
    cpu += CpuSeconds(RUSAGE_SELF) - cpu0;
    mainCpu += CpuSeconds(RUSAGE_THREAD) - main0;
  }
  Result r;
  r.fps = frames / total;
  r.drawMs = draw / frames * 1000;
  r.updateMs = (total - draw) / frames * 1000;
  r.workMs = cpu / frames * 1000;
  r.mainMs = mainCpu / frames * 1000;
  r.drawCalls = drawCalls;
  r.instances = instances;
  r.casters = casters;
  r.triangles = triangles;
  state.counters["fps"] = r.fps;
  state.counters["update_ms"] = r.updateMs;
  state.counters["draw_ms"] = r.drawMs;
  state.counters["draw_calls"] = drawCalls;
  state.counters["work_ms"] = r.workMs;
  state.counters["main_ms"] = r.mainMs;
  state.counters["meshes_drawn"] = instances;
  state.counters["shadow_casters"] = casters;
  state.counters["triangles"] = triangles;
  if (scale == 1) g_results[{sceneKind, width, height, quality}] = r;
}

// Where the drawing goes: every pass finished and timed on its own.
void PrintPasses(int sceneKind, int quality, int width = 540, int height = 960, float scale = 1) {
  std::unique_ptr<Engine> eng = Open(sceneKind, width, height, quality, scale);
  RenderSystem& rs = eng->GetModule<RenderSystem>();
  rs.Settings().timePasses = true;
  using PassTime = RenderSystem::FrameStats::PassTime;
  RenderSystem::FrameStats::Passes sum;
  constexpr std::size_t kPasses = sizeof(sum) / sizeof(PassTime);
  const char* names[kPasses] = {"prepare", "shadow map", "opaque", "decals", "lines", "see-through",
                                "outlines", "resolve", "particles", "upscale", "overlay", "read-back", "present"};
  double drawn = 0;
  const int n = 30;
  for (int i = 0; i < n; ++i) {
    eng->RunFrame();
    const PassTime* in = &rs.LastFrameStats().passes.prepare;
    PassTime* out = &sum.prepare;
    for (std::size_t k = 0; k < kPasses; ++k) {
      out[k].wall += in[k].wall;
      out[k].main += in[k].main;
      out[k].work += in[k].work;
    }
    drawn += rs.LastFrameStats().drawSeconds;
  }
  std::string line;
  const PassTime* p = &sum.prepare;
  for (std::size_t k = 0; k < kPasses; ++k)
    if (p[k].wall * 1000 / n >= 0.005)
      line += std::string(line.empty() ? "" : ", ") + names[k] + " " + std::to_string(p[k].wall * 1000 / n).substr(0, 5) + " (" +
              std::to_string(p[k].main * 1000 / n).substr(0, 5) + ", " +
              std::to_string(p[k].work * 1000 / n).substr(0, 5) + ")";
  char scaled[40] = "";
  if (scale < 1) std::snprintf(scaled, sizeof scaled, " at render scale %.2f", scale);
  std::printf("%s, %dx%d%s, quality %d, passes timed one by one, ms per frame on the clock (processor time of "
              "the main thread, of all threads): %s; all %.2f\n",
              SceneName(sceneKind), width, height, scaled, quality, line.c_str(),
              drawn * 1000 / n);
}

// SALVO_BENCH_SHOTS=DIR: the pictures the benchmark draws, to compare one build with another.
void SavePictures(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (int scene : {3, 4, 0, 5})
    for (int quality : {RenderSettings::kFullQuality, 0}) {
      std::unique_ptr<Engine> eng = Open(scene, 540, 960, quality);
      const char* names[] = {"demo", "crowd", "pieces", "level12", "level12-collapse", "anchor"};
      eng->GetModule<RenderSystem>().Capture().SavePng(dir / (std::string(names[scene]) + "-q" + std::to_string(quality) + ".png"));
    }
}


// Our renderer on the anchor's scene: one frame per iteration.
void AnchorOurs(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::unique_ptr<Engine> eng = Open(5, width, height, static_cast<int>(state.range(2)));
  for (auto _ : state) eng->RunFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Runs `argv` as a child with its output read back; fills `out` and returns its exit status, or
// -1 when it could not start. `peakKib` gets the child's peak resident size.
int RunChild(const std::vector<std::string>& argv, std::string& out, long& peakKib) {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFd[1]);
  if (started != 0) {
    close(pipeFd[0]);
    return -1;
  }
  char buf[4096];
  for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  peakKib = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The raw anchor program on the same scene, as a child; its own median frame time is the time
// of one iteration.
void AnchorRaw(benchmark::State& state, std::string program) {
  const std::string width = std::to_string(state.range(0)), height = std::to_string(state.range(1));
  const bool full = state.range(2) > 0;
  for (auto _ : state) {
    std::string out;
    long peak = 0;
    const int status = RunChild({program, "--w", width, "--h", height, "--shadows", "1", "--msaa", full ? "4" : "0",
                                 "--pcf", full ? "4" : "1", "--frames", "200", "--warmup", "20"},
                                out, peak);
    const std::size_t at = out.find("median ");
    if (status != 0 || at == std::string::npos) {
      state.SkipWithError(("the raw anchor did not run: " + program).c_str());
      return;
    }
    state.SetIterationTime(std::atof(out.c_str() + at + 7) / 1000.0);
  }
}

// The child run of --peak-memory-child: Level12 as the game opens it, 120 frames drawn.
int PeakMemoryChild(bool draw) {
  Engine eng;
  eng.UseFixedFrameTime(1.0f / 60.0f);
  eng.GetModule<Screen>().SetSize(540, 960);
  if (draw) eng.GetModule<RenderSystem>().UseOffscreenRenderer();
  bench_support::OpenHeaviestLevel(eng);
  eng.GetModule<RenderSystem>().Settings().SetQualityLevel(RenderSettings::kFullQuality);
  eng.RunFrames(120);
  return 0;
}

void PrintPeakMemory(const char* self) {
  long drawn = 0, plain = 0;
  std::string out;
  const int a = RunChild({self, "--peak-memory-child", "offscreen"}, out, drawn);
  const int b = RunChild({self, "--peak-memory-child", "null"}, out, plain);
  if (a != 0 || b != 0) {
    std::printf("Level12 peak memory: the child run failed\n");
    return;
  }
  const double mib = drawn / 1024.0, nullMib = plain / 1024.0;
  std::printf("Level12 540x960 quality 3 offscreen, 120 frames: peak memory %.1f MiB (null renderer %.1f MiB, drawing "
              "%.1f MiB); peak / budget of 128 MiB = %.2fx\n",
              mib, nullMib, mib - nullMib, mib / 128.0);
}
}  // namespace

BENCHMARK(RenderFrames)
    ->ArgNames({"scene", "w", "h", "quality", "scale"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int scene : {3, 4})
        for (int quality = RenderSettings::kFullQuality; quality >= 0; --quality)
          b->Args({scene, 540, 960, quality, 100});
      for (int scene : {0, 1})
        for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}})
          for (int quality : {RenderSettings::kFullQuality, 0}) b->Args({scene, w, h, quality, 100});
      for (int quality : {RenderSettings::kFullQuality, 0}) b->Args({2, 540, 960, quality, 100});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the rasteriser's threads do the work: the main thread's time says little
    ->MinTime(2.0);

int main(int argc, char** argv) {
  // Level12's interface reads the save record: a fresh one in a folder of this run's own.
  const bench_support::PrivateDataDir data("salvo-bench-render");
  if (argc == 3 && std::string(argv[1]) == "--peak-memory-child") return PeakMemoryChild(std::string(argv[2]) != "null");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // What a sharp interface costs at a low render scale: Level12 intact, its scene at 540 x 960
  // either way, the interface drawn at 1080 x 1920 on the stretched scene or at 540 x 960 with
  // it (what stretching the whole picture would give), in turns.
  const bool scaled = !std::getenv("SALVO_BENCH_NO_SCALE");
  if (scaled) {
    for (int q : {RenderSettings::kFullQuality, 0}) {
      const std::string tag = q ? "q3" : "q0";
      benchmark::RegisterBenchmark(("interface/full-size/" + tag).c_str(), RenderFrames)
          ->Args({3, 1080, 1920, q, 50})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.5);
      benchmark::RegisterBenchmark(("interface/half-size/" + tag).c_str(), RenderFrames)
          ->Args({3, 540, 960, q, 100})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.5);
    }
    bench_support::RunInterleaved(reporter, {"interface/full-size/q3", "interface/half-size/q3",
                                             "interface/full-size/q0", "interface/half-size/q0"}, 5);
  }
  // The anchor's scene, ours and raw in turns.
  const char* raw = std::getenv("SALVO_RAW_ANCHOR");
  if (raw && !std::getenv("SALVO_BENCH_NO_ANCHOR")) {
    for (int full : {1, 0}) {
      const int quality = full ? RenderSettings::kFullQuality : 0;
      const std::string tag = full ? "full" : "plain";
      benchmark::RegisterBenchmark(("anchor/ours/" + tag).c_str(), AnchorOurs)
          ->Args({1280, 720, quality})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(1.0);
      benchmark::RegisterBenchmark(("anchor/raw/" + tag).c_str(), AnchorRaw, std::string(raw))
          ->Args({1280, 720, full})
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
    }
    bench_support::RunInterleaved(reporter,
                                  {"anchor/ours/full", "anchor/raw/full", "anchor/ours/plain", "anchor/raw/plain"},
                                  5);
  }
  benchmark::Shutdown();
  std::printf("GL: %s\n", g_gpu.c_str());
  for (const auto& [key, r] : g_results) {
    const auto& [scene, w, h, q] = key;
    std::printf("%s, %dx%d offscreen, quality %d: %.1f fps (frame %.2f ms = update %.2f ms + drawing %.2f ms; "
                "%.1f ms of processor time on all threads, %.1f ms on the main thread), %d draw calls, %d meshes drawn, %d shadow casters, %d triangles\n",
                SceneName(scene), w, h, q, r.fps, r.updateMs + r.drawMs, r.updateMs, r.drawMs, r.workMs, r.mainMs, r.drawCalls,
                r.instances, r.casters, r.triangles);
  }
  for (const auto& [key, r] : g_results) {
    const auto& [scene, w, h, q] = key;
    if (q != RenderSettings::kFullQuality) continue;
    auto off = g_results.find({scene, w, h, 0});
    if (off != g_results.end() && off->second.fps > 0)
      std::printf("cost of the finish, %s at %dx%d: quality %d / quality 0 = %.2fx the frames per second\n",
                  SceneName(scene), w, h, q, r.fps / off->second.fps);
  }
  for (const auto& [key, r] : g_results)
    if (std::get<0>(key) == 3 && std::get<3>(key) == RenderSettings::kFullQuality) {
      std::printf("Level12 intact draw calls %d\n", r.drawCalls);
      break;
    }
  if (scaled)
    for (const std::string q : {"q3", "q0"}) {
      const std::string label =
          "Level12 intact, scene at 540x960: frame time with the interface at 1080x1920 (render scale 0.5) / at "
          "540x960, " + q;
      reporter.PrintRatio(label.c_str(), "interface/full-size/" + q, "interface/half-size/" + q);
    }
  if (raw && !std::getenv("SALVO_BENCH_NO_ANCHOR")) {
    // Frames per second, ours over raw: the raw program's frame time over ours.
    reporter.PrintRatio("anchor scene, full finish, ours / raw", "anchor/raw/full", "anchor/ours/full");
    reporter.PrintRatio("anchor scene, plain, ours / raw", "anchor/raw/plain", "anchor/ours/plain");
  } else {
    std::printf("anchor scene: not run (SALVO_RAW_ANCHOR names the raw anchor program)\n");
  }
  if (!std::getenv("SALVO_BENCH_NO_MEMORY")) PrintPeakMemory(argv[0]);
  if (const char* dir = std::getenv("SALVO_BENCH_SHOTS")) SavePictures(dir);
  if (!std::getenv("SALVO_BENCH_NO_PASSES"))
    for (int scene : {3, 4, 0})
      for (int quality : {RenderSettings::kFullQuality, 0}) {
        PrintPasses(scene, quality);
        if (scene == 3 && scaled) PrintPasses(scene, quality, 1080, 1920, 0.5f);
      }
  return 0;
}
