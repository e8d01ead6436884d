// Frames per second of the renderer, drawn offscreen: the render demo (fog, smoke plume, burst),
// and a crowd of 3000 boxed pieces with 6 particle systems of 500 particles, at the phone's
// 540 x 960 and at 1280 x 720, each with the picture's finish on (4x multisampling, soft shadows,
// sky and ground ambient, linear lighting) and off. The frame time is split into the scene update
// and the drawing; draw calls, meshes and shadow casters drawn per frame are counted, and the
// processor time of all threads (the software rasteriser's too) per frame. Scene 2 is the crowd
// alone, the scene the batching and culling work was first measured on.
#include "engine/core/Engine.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>

using namespace engine;

namespace {

struct Result {
  double fps = 0, updateMs = 0, drawMs = 0;
  int drawCalls = 0, instances = 0, casters = 0;
  double workMs = 0;  // processor time of all the process's threads per frame (the rasteriser's too)
};

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
// (scene, width, height, quality) -> result
std::map<std::tuple<int, int, int, int>, Result> g_results;

const char* SceneName(int scene) {
  return scene == 0 ? "render demo" : scene == 1 ? "3000 pieces + 6 x 500 particles" : "3000 pieces (no effects)";
}

void RenderFrames(benchmark::State& state) {
  const int sceneKind = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  const bool quality = state.range(3) != 0;
  Engine eng;
  eng.UseFixedFrameTime(1.0f / 60.0f);
  eng.GetModule<Screen>().SetSize(width, height);
  RenderSystem& rs = eng.GetModule<RenderSystem>();
  rs.UseOffscreenRenderer();
  Scene& scene = eng.CreateScene("RenderDemo");
  RenderDemoOptions opt;
  if (sceneKind == 1) {
    opt.boxes = 3000;
    opt.extraSystems = 6;
    opt.particlesPerSystem = 500;
  } else if (sceneKind == 2) {  // the crowd as it was measured before the batching work
    opt.boxes = 3000;
    opt.effects = false;
  }
  BuildRenderDemo(scene, opt);
  eng.RunFrames(1);
  rs.Settings().SetQuality(quality);  // after the scene's own settings
  eng.RunFrames(2);

  double total = 0, draw = 0;
  std::int64_t frames = 0;
  int drawCalls = 0, instances = 0, casters = 0;
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    eng.RunFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    draw += rs.LastFrameStats().drawSeconds;
    drawCalls = rs.LastFrameStats().drawCalls;
    instances = rs.LastFrameStats().instances;
    casters = rs.LastFrameStats().shadowCasters;
    ++frames;
  }
  Result r;
  r.fps = frames / total;
  r.drawMs = draw / frames * 1000;
  r.updateMs = (total - draw) / frames * 1000;
  r.workMs = (ProcessCpuSeconds() - cpu0) / frames * 1000;
  r.drawCalls = drawCalls;
  r.instances = instances;
  r.casters = casters;
  state.counters["fps"] = r.fps;
  state.counters["update_ms"] = r.updateMs;
  state.counters["draw_ms"] = r.drawMs;
  state.counters["draw_calls"] = drawCalls;
  state.counters["work_ms"] = r.workMs;
  state.counters["meshes_drawn"] = instances;
  state.counters["shadow_casters"] = casters;
  g_results[{sceneKind, width, height, quality ? 1 : 0}] = r;
}

}  // namespace

BENCHMARK(RenderFrames)
    ->ArgNames({"scene", "w", "h", "quality"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int scene : {0, 1})
        for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}})
          for (int quality : {1, 0}) b->Args({scene, w, h, quality});
      for (int quality : {1, 0}) b->Args({2, 540, 960, quality});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the rasteriser's threads do the work: the main thread's time says little
    ->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [key, r] : g_results) {
    const auto& [scene, w, h, q] = key;
    std::printf("%s, %dx%d offscreen, finish %s: %.1f fps (frame %.2f ms = update %.2f ms + drawing %.2f ms; "
                "%.1f ms of processor time on all threads), %d draw calls, %d meshes drawn, %d shadow casters\n",
                SceneName(scene), w, h, q ? "on " : "off", r.fps, r.updateMs + r.drawMs, r.updateMs, r.drawMs,
                r.workMs, r.drawCalls, r.instances, r.casters);
  }
  for (const auto& [key, r] : g_results) {
    const auto& [scene, w, h, q] = key;
    if (!q) continue;
    auto off = g_results.find({scene, w, h, 0});
    if (off != g_results.end() && off->second.fps > 0)
      std::printf("cost of the finish, %s at %dx%d: finish on / off = %.2fx the frames per second\n", SceneName(scene), w,
                  h, r.fps / off->second.fps);
  }
  return 0;
}
