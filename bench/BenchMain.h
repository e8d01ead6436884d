#pragma once
// The main of a benchmark program: runs the benchmarks the command line selects through a
// RatioReporter, then hands the reporter to `report` to print what the program exists to show
// (its ratios, its figures). A command line Google Benchmark does not know is refused.

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace bench_support {

inline int RunBenchmarks(int argc, char** argv, const std::function<void(const RatioReporter&)>& report) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  report(reporter);
  return 0;
}

}  // namespace bench_support
