// Frames per second of the render demo with 2000 boxes at 1280 x 720, drawn offscreen, with the
// frame time split into the scene update and the drawing; instanced drawing against one draw
// call per box.
#include "engine/core/Engine.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

using namespace engine;

namespace {

struct Result {
  double fps = 0, updateMs = 0, drawMs = 0;
};
std::map<bool, Result> g_results;

void RenderDemoFrames(benchmark::State& state) {
  const bool instanced = state.range(0) != 0;
  const int boxes = static_cast<int>(state.range(1));
  Engine eng;
  eng.UseFixedFrameTime(1.0f / 60.0f);
  eng.GetModule<Screen>().SetSize(1280, 720);
  RenderSystem& rs = eng.GetModule<RenderSystem>();
  rs.UseOffscreenRenderer();
  rs.Settings().instancing = instanced;
  Scene& scene = eng.CreateScene("RenderDemo");
  RenderDemoOptions opt;
  opt.boxes = boxes;
  BuildRenderDemo(scene, opt);
  eng.RunFrames(3);

  double total = 0, draw = 0;
  std::int64_t frames = 0;
  int drawCalls = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    eng.RunFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    draw += rs.LastFrameStats().drawSeconds;
    drawCalls = rs.LastFrameStats().drawCalls;
    ++frames;
  }
  Result r;
  r.fps = frames / total;
  r.drawMs = draw / frames * 1000;
  r.updateMs = (total - draw) / frames * 1000;
  state.counters["fps"] = r.fps;
  state.counters["update_ms"] = r.updateMs;
  state.counters["draw_ms"] = r.drawMs;
  state.counters["draw_calls"] = drawCalls;
  if (boxes == 2000) g_results[instanced] = r;
}

}  // namespace

BENCHMARK(RenderDemoFrames)
    ->ArgNames({"instanced", "boxes"})
    ->Args({1, 2000})
    ->Args({0, 2000})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [instanced, r] : g_results)
    std::printf("render demo, 2000 boxes, 1280x720 offscreen, %s: %.1f fps (frame %.2f ms = update %.2f ms + drawing %.2f ms)\n",
                instanced ? "instanced" : "one draw call per box", r.fps, r.updateMs + r.drawMs, r.updateMs, r.drawMs);
  if (g_results.count(true) && g_results.count(false))
    std::printf("instanced / one draw call per box: %.2fx the frames per second\n",
                g_results[true].fps / g_results[false].fps);
  return 0;
}
