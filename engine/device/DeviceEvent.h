#pragma once
// One call made to a device service (a haptic pulse, an analytics event, an SDK start), as
// the recording backend keeps it and the local backend writes it, one JSON line per event.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using FieldValue = std::variant<bool, long long, double, std::string>;
// Custom fields of a design event, in the order they were given.
using EventFields = std::vector<std::pair<std::string, FieldValue>>;

struct DeviceEvent {
  std::string service;  // "haptics", "analytics", "publisher", "social"
  std::string event;    // "pulse", "initialize", "progression", "design", "level_started", "level_completed", "level_failed"
  std::string status;   // progression: "start", "complete" or "fail"
  std::string id;       // progression id, level id, design event name, pulse kind name
  std::optional<double> value;  // design event value
  int code = -1;                // pulse kind number
  EventFields fields;           // design event custom fields

  // The event as one line of compact JSON (no line break), with `time` as its first key
  // when it is not empty.
  std::string ToJson(const std::string& time = {}) const;
};

}  // namespace engine
