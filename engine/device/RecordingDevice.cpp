/*
 * Filters the recorded events by service or by pulse into new vectors, in call order; the results
 * are copies that stay valid after Clear().
 */
#include "engine/device/RecordingDevice.h"

namespace engine {

std::vector<DeviceEvent> RecordingDevice::Events(std::string_view service) const {
  std::vector<DeviceEvent> out;
  for (const DeviceEvent& e : events_)
    if (e.service == service) out.push_back(e);
  return out;
}

std::vector<HapticKind> RecordingDevice::Pulses() const {
  std::vector<HapticKind> out;
  for (const DeviceEvent& e : events_)
    if (e.event == "pulse") out.push_back(static_cast<HapticKind>(e.code));
  return out;
}

}  // namespace engine
