/*
 * Stamps each event with the current UTC time, logs it and appends it to the file its service
 * selects. The file is opened and closed per event, so no handle is held between calls.
 */
#include "engine/device/LocalDevice.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  // strftime has no milliseconds, so they come separately from the same `now`: 1500 ms since the
  // epoch leaves 500, printed as ".500".
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return fmt::format("{}.{:03}Z", buf, ms);
}
}  // namespace

LocalDevice::LocalDevice(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {}

void LocalDevice::Emit(const DeviceEvent& event) {
  const std::string line = event.ToJson(UtcNow());
  Log::Debug(fmt::format("{}: {}", event.service, line));
  const std::filesystem::path file = event.service == "haptics" ? HapticsFile() : AnalyticsFile();
  std::error_code ec;
  // The error is not checked here: a missing directory makes fopen fail below.
  std::filesystem::create_directories(dir_, ec);
  bool ok = false;
  if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
    const std::string out = line + "\n";
    ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered data may fail to reach the file only at fclose, so its result counts too; it stands
    // first so it runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
  }
  if (!ok && !reported_) {
    reported_ = true;
    Log::Error(fmt::format("Cannot write device events to {}", file.string()));
  }
}

}  // namespace engine
