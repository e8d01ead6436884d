// The save store against the raw libraries doing the same work, in the same run:
//  - SaveChanged of the game record (JSON, scramble, temporary file, fsync, rename, directory
//    fsync) against writing the same bytes with a plain std::ofstream;
//  - Save of a first read (read, unscramble, parse, build the record) against parsing the
//    same text with nlohmann/json alone.

#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverSettings.h"
#include "persistence/store/JsonSaver.h"
#include "persistence/store/StoreEnvironment.h"

#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Plinth::GameSaver::GameSaverBase;
using Plinth::GameSaver::StoreEnvironment;

fs::path g_dir;

void UseTempStore() {
  StoreEnvironment env;
  const fs::path dir = g_dir;
  env.persistentDataPath = [dir] { return dir; };
  env.isDevelopmentBuild = [] { return false; };  // release rules: the file is scrambled
  env.isEditor = [] { return false; };
  // The settings asset as the resources keep it once found (the defaults).
  auto settings = Plinth::GameSaver::GameSaverSettings::DefaultSettings();
  env.findSettings = [settings](const std::string&) { return settings; };
  StoreEnvironment::Set(env);
  GameSaverBase::ForgetAll();
}

// A record as a played game leaves it.
void FillRecord() {
  SaveGame& s = GameSaver::Save();
  s.Tutorial.IsCompleted = true;
  s.Tutorial.Steps = {TutorialStepType::RotateRight, TutorialStepType::RotateLeft, TutorialStepType::PushButton};
  s.LevelProgress.LevelIndex = 7;
  s.LevelProgress.LevelNumberView = 19;
  GameSaver::GetCurrencyData(CurrencyType::Coins).Value = 1250;
  GameSaver::SaveChanged();
}

std::string SaveFileBytes() {
  std::ifstream in(GameSaver::Settings().SavePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_SaveChanged(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  for (auto _ : state) {
    GameSaver::Save().LevelProgress.LevelNumberView++;
    GameSaver::SaveChanged();
  }
}
BENCHMARK(BM_SaveChanged)->Unit(benchmark::kMicrosecond);

void BM_PlainOfstream(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  const std::string bytes = SaveFileBytes();
  const fs::path path = g_dir / "plain.json";
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}
BENCHMARK(BM_PlainOfstream)->Unit(benchmark::kMicrosecond);

// Where the time of SaveChanged goes: the same replacement by temporary file and rename,
// without the two fsync calls.
void BM_OfstreamRenameNoFsync(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  const std::string bytes = SaveFileBytes();
  const fs::path path = g_dir / "renamed.json";
  const fs::path tmp = g_dir / "renamed.json.tmp";
  for (auto _ : state) {
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::rename(tmp, path);
  }
}
BENCHMARK(BM_OfstreamRenameNoFsync)->Unit(benchmark::kMicrosecond);

void BM_FirstRead(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  for (auto _ : state) {
    GameSaverBase::ForgetAll();
    benchmark::DoNotOptimize(GameSaver::Save().LevelProgress.LevelIndex);
  }
}
BENCHMARK(BM_FirstRead)->Unit(benchmark::kMicrosecond);

void BM_ParseOnly(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  const std::string text = nlohmann::ordered_json(GameSaver::Save()).dump();
  for (auto _ : state) {
    auto j = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
  std::random_device rd;
  g_dir = fs::temp_directory_path() / ("salvo-bench-save-" + std::to_string(rd()));
  fs::create_directories(g_dir);
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatio("BM_SaveChanged / BM_PlainOfstream", "BM_SaveChanged", "BM_PlainOfstream");
  reporter.PrintRatio("BM_OfstreamRenameNoFsync / BM_PlainOfstream", "BM_OfstreamRenameNoFsync", "BM_PlainOfstream");
  reporter.PrintRatio("BM_FirstRead / BM_ParseOnly", "BM_FirstRead", "BM_ParseOnly");
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
