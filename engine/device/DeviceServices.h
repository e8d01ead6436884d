#pragma once
// The device services of the process: haptics, the analytics client, the publisher's
// analytics layer and the social SDK. Until a backend is chosen, a recording one is in use
// (nothing leaves the process). The game picks the local backend at start-up with the
// application's data directory; tests pick a fresh recording one.

#include "engine/device/DeviceBackend.h"

#include <filesystem>
#include <memory>

namespace engine {

class LocalDevice;
class RecordingDevice;

class DeviceServices {
 public:
  static Haptics& GetHaptics();
  static AnalyticsClient& Analytics();
  static PublisherAnalytics& Publisher();
  static SocialSdk& Social();

  // Replaces the backend with a fresh recorder and returns it (valid until the next Use…).
  static RecordingDevice& UseRecording();
  // Replaces the backend with one that writes into `dataDir`.
  static LocalDevice& UseLocal(const std::filesystem::path& dataDir);
  static void Use(std::unique_ptr<DeviceBackend> backend);
  static DeviceBackend& Backend();
};

}  // namespace engine
