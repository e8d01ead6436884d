/*
 * Holds the process's single backend and forwards every service call to it, so a swap takes effect
 * on the next call and destroys the previous backend.
 */
#include "engine/device/DeviceServices.h"

#include "engine/device/LocalDevice.h"
#include "engine/device/RecordingDevice.h"

namespace engine {
namespace {
std::unique_ptr<DeviceBackend>& Slot() {
  // Built on first use, so even a call during static initialisation finds a backend.
  static std::unique_ptr<DeviceBackend> backend = std::make_unique<RecordingDevice>();
  return backend;
}
}  // namespace

DeviceBackend& DeviceServices::Backend() { return *Slot(); }
Haptics& DeviceServices::GetHaptics() { return Backend().GetHaptics(); }
AnalyticsClient& DeviceServices::Analytics() { return Backend().Analytics(); }
PublisherAnalytics& DeviceServices::Publisher() { return Backend().Publisher(); }
SocialSdk& DeviceServices::Social() { return Backend().Social(); }

RecordingDevice& DeviceServices::UseRecording() {
  auto r = std::make_unique<RecordingDevice>();
  // Taken before the move, which leaves `r` null; the object itself stays at the same address.
  RecordingDevice& ref = *r;
  Slot() = std::move(r);
  return ref;
}

LocalDevice& DeviceServices::UseLocal(const std::filesystem::path& dataDir) {
  auto l = std::make_unique<LocalDevice>(dataDir);
  LocalDevice& ref = *l;
  Slot() = std::move(l);
  return ref;
}

void DeviceServices::Use(std::unique_ptr<DeviceBackend> backend) {
  // Null is ignored, so the slot keeps the non-null backend that Backend() dereferences.
  if (backend) Slot() = std::move(backend);
}

}  // namespace engine
