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
  if (event.service == "haptics") return;
  Append(AnalyticsFile(), line);
}

void LocalDevice::Append(const std::filesystem::path& file, const std::string& line) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  std::uintmax_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
  if (ec) size = 0;
  if (size > 0 && size + line.size() + 1 > kMaxFileBytes) {
    std::filesystem::rename(file, RotatedAnalyticsFile(), ec);
    if (!ec) size = 0;
  }
  std::string out = line + "\n";
  if (size > 0 && !endChecked_) {
    // A run cut short may have left half a line: the next one starts on a line of its own.
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
      if (std::fseek(in, -1, SEEK_END) == 0 && std::fgetc(in) != '\n') out.insert(out.begin(), '\n');
      std::fclose(in);
    }
  }
  bool ok = false;
  if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
    ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
  }
  endChecked_ = ok;  // after a failed write the end is looked at again
  if (!ok && !reported_) {
    reported_ = true;
    Log::Error(fmt::format("Cannot write device events to {}", file.string()));
  }
}

}  // namespace engine
