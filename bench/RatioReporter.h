#pragma once
// Console reporter that also keeps each run's time per iteration, so a benchmark program can
// print the ratio it exists to show once all runs are done.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median_[r.run_name.function_name] = r.real_accumulated_time;
      } else if (r.iterations > 0) {
        single_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds per iteration: the median over repetitions when there were any, else the single run.
  double Time(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0;
  }
  // Prints "label = a / b" when both runs exist; returns the ratio (0 when one is missing).
  double PrintRatio(const char* label, const std::string& a, const std::string& b) const {
    const double ta = Time(a), tb = Time(b);
    if (ta <= 0 || tb <= 0) return 0;
    std::printf("%s = %.2fx\n", label, ta / tb);
    return ta / tb;
  }

 private:
  std::map<std::string, double> median_, single_;
};

}  // namespace bench_support
