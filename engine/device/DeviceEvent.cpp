/*
 * Builds the JSON line for a device event, choosing its keys by the event's name, and gives pulse
 * kinds their text names.
 */
#include "engine/device/DeviceEvent.h"

#include "engine/device/HapticKind.h"

#include <nlohmann/json.hpp>

#include <array>

namespace engine {

std::string_view HapticKindName(HapticKind kind) {
  // Indexed by the enum's number, so the order must match HapticKind: LightImpact is 4 and reads
  // names[4], "light_impact".
  static constexpr std::array<std::string_view, kHapticKindCount> names = {
      "selection",    "success",      "warning",      "failure",     "light_impact",
      "medium_impact", "heavy_impact", "rigid_impact", "soft_impact", "none"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < kHapticKindCount ? names[static_cast<std::size_t>(i)] : std::string_view("unknown");
}

std::string DeviceEvent::ToJson(const std::string& time) const {
  // An ordered_json keeps insertion order, so the order of the assignments below is the key order
  // in the line.
  nlohmann::ordered_json j;
  if (!time.empty()) j["time"] = time;
  j["service"] = service;
  j["event"] = event;
  if (event == "pulse") {
    j["kind"] = id;
    j["code"] = code;
  } else if (event == "progression") {
    j["status"] = status;
    j["id"] = id;
  } else if (event == "design") {
    j["name"] = id;
    // Tests presence, not the number: a value of 0 is still written.
    if (value) j["value"] = *value;
    if (!fields.empty()) {
      nlohmann::ordered_json f = nlohmann::ordered_json::object();
      for (const auto& [key, v] : fields) {
        const std::string& name = key;  // clang 14 cannot capture a structured binding in a lambda
        std::visit([&](const auto& x) { f[name] = x; }, v);
      }
      j["fields"] = std::move(f);
    }
  } else if (!id.empty()) {
    j["id"] = id;
  }
  // Indent -1 keeps the output on one line; the replace handler substitutes invalid UTF-8 where
  // the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
