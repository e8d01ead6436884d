// One frame of N running tweens through the package (getter/setter tweens owned by the
// Tweens module) against a plain loop that computes the same eased values into an array.
// Prints the ratio package / plain loop for each N.

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

void BM_PackageFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine eng;
  engine::Tweens& tweens = eng.GetModule<engine::Tweens>();
  // Sized once and never resized: the tweens below keep raw pointers to its elements, which a
  // reallocation would leave dangling.
  std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    // Durations step by 1 ms, from 1 s up to 10.999 s for 10000 tweens, so they don't all turn
    // round in the same frame. Endless yoyo loops keep all n running however many iterations are
    // measured.
    engine::Tweens::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f + 0.001f * i)
        ->SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  // The loop calls the module's OnFrame directly instead of running engine frames, so the frame
  // time is set by hand, to the same 1/60 s as in the plain loop.
  eng.GetTime().deltaTime = 1.0f / 60.0f;
  for (auto _ : state) {
    tweens.OnFrame();
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  struct Run {
    float elapsed = 0, duration = 1;
    int loop = 0;
  };
  std::vector<Run> runs(static_cast<std::size_t>(n));
  std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) runs[static_cast<std::size_t>(i)].duration = 1.0f + 0.001f * i;
  const float dt = 1.0f / 60.0f;
  for (auto _ : state) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      Run& r = runs[i];
      r.elapsed += dt;
      // Carries the remainder into the next loop, which keeps elapsed below duration: 1.005 of 1 s
      // becomes 0.005 with loop 1.
      while (r.elapsed >= r.duration) {
        r.elapsed -= r.duration;
        ++r.loop;
      }
      const float f = r.elapsed / r.duration;
      // Odd loops run backwards, as a yoyo does: in loop 1 a fraction of 0.005 is eased as 0.995.
      values[i] = engine::Evaluate(engine::Ease::InOutSine, (r.loop & 1) ? 1.0f - f : f);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_PackageFrame)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);


}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunBenchmarks(argc, argv, [](const bench_support::RatioReporter& reporter) {
    for (const char* n : {"100", "1000", "10000"}) {
      const double a = reporter.Time(std::string("BM_PackageFrame/") + n);
      const double b = reporter.Time(std::string("BM_PlainLoop/") + n);
      if (a > 0 && b > 0)
        std::printf("%s tweens: package / plain loop = %.2fx (%.1f ns per tween per frame)\n", n, a / b,
                    a * 1e9 / std::stod(n));
    }
  });
}
