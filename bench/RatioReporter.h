#pragma once
// Console reporter that also keeps each run's time per iteration, so a benchmark program can
// print the ratio it exists to show once all runs are done.
//
// On a shared machine the load drifts while a program runs: a ratio taken from all of A's runs
// followed by all of B's says more about the drift than about A and B. RunInterleaved runs the
// named benchmarks in turns (A B A B ...), one run each per round, and PrintRatio then gives the
// median of the rounds' own ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  bool ReportContext(const Context& context) override {
    if (contextShown_) return true;  // once, not once per interleaved round
    contextShown_ = true;
    return ConsoleReporter::ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median_[r.run_name.function_name] = r.real_accumulated_time;
      } else if (r.iterations > 0) {
        samples_[r.benchmark_name()].push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds per iteration: the median over repetitions or rounds when there were several, else
  // the single run.
  double Time(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    if (const std::vector<double>& v = Samples(name); !v.empty()) return Median(v);
    return 0;
  }
  // Every run's seconds per iteration, in the order they ran. `name` is a benchmark's full name
  // or its start up to a "/" (the arguments and options Google Benchmark appends).
  const std::vector<double>& Samples(const std::string& name) const {
    static const std::vector<double> none;
    if (auto it = samples_.find(name); it != samples_.end()) return it->second;
    auto it = samples_.lower_bound(name + "/");
    if (it != samples_.end() && it->first.compare(0, name.size() + 1, name + "/") == 0) return it->second;
    return none;
  }
  // Prints "label = a / b" when both runs exist; returns the ratio (0 when one is missing). When
  // both ran the same number of times (several), the ratio is the median of the ratios of the
  // runs that ran side by side, and the line also gives their least and greatest.
  double PrintRatio(const char* label, const std::string& a, const std::string& b) const {
    const std::vector<double>& sa = Samples(a);
    const std::vector<double>& sb = Samples(b);
    if (sa.size() >= 2 && sa.size() == sb.size()) {
      std::vector<double> pairs;
      for (std::size_t i = 0; i < sa.size(); ++i)
        if (sa[i] > 0 && sb[i] > 0) pairs.push_back(sa[i] / sb[i]);
      if (pairs.empty()) return 0;
      const double m = Median(pairs);
      std::printf("%s = %.2fx (median of %zu interleaved pairs, %.2fx .. %.2fx)\n", label, m, pairs.size(),
                  *std::min_element(pairs.begin(), pairs.end()), *std::max_element(pairs.begin(), pairs.end()));
      return m;
    }
    const double ta = Time(a), tb = Time(b);
    if (ta <= 0 || tb <= 0) return 0;
    std::printf("%s = %.2fx\n", label, ta / tb);
    return ta / tb;
  }

  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }

 private:
  bool contextShown_ = false;
  std::map<std::string, double> median_;
  std::map<std::string, std::vector<double>> samples_;
};

// Runs the named benchmarks (full names, or their start up to a "/") in turns, `rounds` times:
// A B A B ... Register them without Repetitions; each turn is one run.
inline void RunInterleaved(RatioReporter& reporter, const std::vector<std::string>& names, int rounds) {
  for (int round = 0; round < rounds; ++round)
    for (const std::string& name : names) {
      std::string pattern = "^";
      for (char c : name) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
      }
      benchmark::RunSpecifiedBenchmarks(&reporter, pattern + "(/.*)?$");
    }
}

}  // namespace bench_support
