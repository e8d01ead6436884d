#pragma once
// Device backend of the running game: appends one JSON line per event to a file in the data
// directory (haptic pulses to haptics.jsonl, everything else to analytics.jsonl) and logs it
// at debug level. A file that cannot be written is reported once in the log; the game goes on.

#include "engine/device/DeviceBackend.h"

#include <filesystem>

namespace engine {

class LocalDevice final : public DeviceBackend {
 public:
  explicit LocalDevice(std::filesystem::path dataDir);

  const std::filesystem::path& DataDir() const { return dir_; }
  std::filesystem::path AnalyticsFile() const { return dir_ / "analytics.jsonl"; }
  std::filesystem::path HapticsFile() const { return dir_ / "haptics.jsonl"; }

 protected:
  void Emit(const DeviceEvent& event) override;

 private:
  std::filesystem::path dir_;
  bool reported_ = false;
};

}  // namespace engine
