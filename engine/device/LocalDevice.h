#pragma once
// Device backend of the running game: every event is logged at debug level, and analytics events
// are appended as one JSON line each to analytics.jsonl in the data directory (nothing is sent).
// Haptic pulses are only logged: a desktop has nothing to vibrate, and tests record them with
// RecordingDevice. The file is bounded: once a line would take it past kMaxFileBytes it becomes
// analytics.1.jsonl (replacing the one before) and a new file starts. A line cut short (a full
// disk, a killed run) is followed by a line break, so the next line starts whole. A file that
// cannot be written is reported once in the log; the game goes on.

#include "engine/device/DeviceBackend.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class LocalDevice final : public DeviceBackend {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  explicit LocalDevice(std::filesystem::path dataDir);

  const std::filesystem::path& DataDir() const { return dir_; }
  std::filesystem::path AnalyticsFile() const { return dir_ / "analytics.jsonl"; }
  std::filesystem::path RotatedAnalyticsFile() const { return dir_ / "analytics.1.jsonl"; }

 protected:
  void Emit(const DeviceEvent& event) override;

 private:
  void Append(const std::filesystem::path& file, const std::string& line);
  std::filesystem::path dir_;
  bool reported_ = false;
  bool endChecked_ = false;  // the file is known to end with a whole line
};

}  // namespace engine
