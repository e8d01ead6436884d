// The save store against the least code doing the same work, run in turns (A B A B ...):
//  - SaveChanged of the game record (JSON, scramble, temporary file, fsync, rename, directory
//    fsync) against the bare durable write of the same record: nlohmann/json's text, the
//    scramble in a plain loop, and the same system calls (open, write, fdatasync, close,
//    rename, fsync of the directory);
//  - Save of a first read (read, unscramble, parse, build the record) against reading the file
//    with read(2), unscrambling in a plain loop and building the record with nlohmann/json.

#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverSettings.h"
#include "persistence/store/JsonSaver.h"
#include "persistence/store/StoreEnvironment.h"

#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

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

// The record's text scrambled as the store does (release builds): every UTF-16 code unit
// XORed with the key's low 16 bits. The record is ASCII JSON, so each byte is one unit and each
// scrambled unit three bytes of UTF-8.
std::string RawScramble(const std::string& text) {
  const auto key = static_cast<char16_t>(static_cast<std::uint32_t>(GameSaver::Settings().EncryptionKey()) & 0xFFFFu);
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const char16_t u = static_cast<char16_t>(c ^ key);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string RawUnscramble(const std::string& bytes) {
  const auto key = static_cast<char16_t>(static_cast<std::uint32_t>(GameSaver::Settings().EncryptionKey()) & 0xFFFFu);
  std::string out;
  out.reserve(bytes.size() / 3 + 1);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char16_t u;
    if (b < 0x80) {
      u = b;
      i += 1;
    } else if (b < 0xE0) {
      u = static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
    } else {
      u = static_cast<char16_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
      i += 3;
    }
    out += static_cast<char>(u ^ key);
  }
  return out;
}

// The least code that writes the record durably: its JSON, scrambled, through a temporary file
// flushed and renamed over the save, the directory flushed after.
void BM_BareDurableWrite(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  SaveGame record = GameSaver::Save();
  if (RawScramble(nlohmann::ordered_json(record).dump()) != SaveFileBytes()) {
    state.SkipWithError("the bare write would not write the store's bytes");
    return;
  }
  const std::string path = (g_dir / "bare.json").string(), tmp = path + ".tmp";
  for (auto _ : state) {
    record.LevelProgress.LevelNumberView++;
    const std::string bytes = RawScramble(nlohmann::ordered_json(record).dump());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
      state.SkipWithError("write failed");
      return;
    }
    const int dir = ::open(g_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
  }
}
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMicrosecond);

void BM_FirstRead(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  for (auto _ : state) {
    GameSaverBase::ForgetAll();
    benchmark::DoNotOptimize(GameSaver::Save().LevelProgress.LevelIndex);
  }
}
BENCHMARK(BM_FirstRead)->Unit(benchmark::kMicrosecond);

// The least code for a first read: the file's bytes by read(2), unscrambled, parsed and the
// record built from them.
void BM_BareRead(benchmark::State& state) {
  UseTempStore();
  FillRecord();
  const std::string path = GameSaver::Settings().SavePath().string();
  std::string bytes;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bytes.clear();
    char buf[65536];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(got));
    ::close(fd);
    SaveGame record;
    from_json(nlohmann::ordered_json::parse(RawUnscramble(bytes)), record);
    benchmark::DoNotOptimize(record.LevelProgress.LevelIndex);
  }
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::random_device rd;
  g_dir = fs::temp_directory_path() / ("salvo-bench-save-" + std::to_string(rd()));
  fs::create_directories(g_dir);
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  bench_support::RunInterleaved(reporter, {"BM_SaveChanged", "BM_BareDurableWrite", "BM_FirstRead", "BM_BareRead"}, 5);
  benchmark::Shutdown();
  reporter.PrintRatio("BM_SaveChanged / BM_BareDurableWrite", "BM_SaveChanged", "BM_BareDurableWrite");
  reporter.PrintRatio("BM_FirstRead / BM_BareRead", "BM_FirstRead", "BM_BareRead");
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
