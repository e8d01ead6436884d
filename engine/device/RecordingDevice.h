#pragma once
// Device backend for tests: keeps every event in memory, in call order across the services.

#include "engine/device/DeviceBackend.h"

#include <string_view>
#include <vector>

namespace engine {

class RecordingDevice final : public DeviceBackend {
 public:
  const std::vector<DeviceEvent>& Events() const { return events_; }
  // Events of one service ("haptics", "analytics", "publisher", "social").
  std::vector<DeviceEvent> Events(std::string_view service) const;
  // The kinds of the haptic pulses given, in order.
  std::vector<HapticKind> Pulses() const;
  void Clear() { events_.clear(); }

 protected:
  void Emit(const DeviceEvent& event) override { events_.push_back(event); }

 private:
  std::vector<DeviceEvent> events_;
};

}  // namespace engine
