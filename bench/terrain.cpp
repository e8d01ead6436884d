// What ground with height costs. Building a level's ground from its source's description: a
// 600 m field of 101 x 101 samples with three hills, then a road and a river laid into it; and
// 300 loose pieces falling onto that ground, 100 physics steps, as a HeightfieldCollider against
// the same fall onto the flat slab (a BoxCollider) levels without hills have. Prints the fall's
// cost on the heightfield / on the slab.

#include "bench/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tools/author/Terrain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const std::vector<author::Relief> kHills = {{{-45, 0, 100}, 12, 25, 0, 0}, {{35, 0, 115}, 18, 30, 0, 0},
                                            {{0, 0, 150}, 10, 14, 220, 90}};

author::Terrain Ground(bool strips) {
  author::Terrain t = author::MakeTerrain(kHills, 600, {0, 0, 0}, "bench");
  if (strips) {
    author::Strip road, river;
    road.points = {{-60, 0, 0}, {-40, 0, 60}, {-30, 0, 120}, {10, 0, 200}};
    road.width = 6;
    road.where = "bench: road";
    river.points = {{80, 0, -100}, {40, 0, 40}, {60, 0, 120}, {20, 0, 260}};
    river.width = 12;
    river.depth = 1.5f;
    river.where = "bench: river";
    author::LayStrips(t, {road}, {river});
  }
  return t;
}

void Build(benchmark::State& state) {
  const bool strips = state.range(0) != 0;
  for (auto _ : state) {
    author::Terrain t = Ground(strips);
    benchmark::DoNotOptimize(t.heights.data());
  }
}

struct Fall {
  std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
  explicit Fall(bool heightfield) {
    eng->UseFixedFrameTime(0.02f);
    engine::Scene& scene = eng->CreateScene("Fall");
    engine::SceneObject& ground = scene.CreateObject("Ground");
    if (heightfield) {
      const author::Terrain t = Ground(true);
      ground.AddComponent<engine::HeightfieldCollider>().SetGrid(t.size, t.count, t.heights);
    } else {
      ground.GetTransform().SetPosition({0, -0.5f, 0});
      ground.AddComponent<engine::BoxCollider>().SetSize({600, 1, 600});
    }
    // 15 × 4 × 5 pieces of 0.5 m over the flat start of the field, 2 m up: every layer lands on
    // the one below, the lowest on the ground.
    for (int x = 0; x < 15; ++x)
      for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 5; ++y) {
          engine::SceneObject& o = scene.CreateObject("Piece");
          o.GetTransform().SetPosition({x * 0.55f - 4, 2.3f + y * 0.55f, 20 + z * 0.55f});
          o.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
          o.AddComponent<engine::Rigidbody>().SetMass(5);
        }
    eng->RunFrames(1);
  }
};

void Pieces(benchmark::State& state) {
  const bool heightfield = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fall = std::make_unique<Fall>(heightfield);
    state.ResumeTiming();
    fall->eng->RunFrames(100);
    state.PauseTiming();
    fall.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(Build)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Pieces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(8);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("ground of 101 x 101 samples: %.3f ms with hills, %.3f ms with hills, a road and a river\n",
              reporter.Time("Build/0") * 1e3, reporter.Time("Build/1") * 1e3);
  std::printf("300 pieces falling, per step: %.3f ms on the heightfield, %.3f ms on the slab\n",
              reporter.Time("Pieces/1/iterations:8") * 10, reporter.Time("Pieces/0/iterations:8") * 10);
  reporter.PrintRatio("fall on the heightfield / on the slab", "Pieces/1/iterations:8", "Pieces/0/iterations:8");
  benchmark::Shutdown();
  return 0;
}
