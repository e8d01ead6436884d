/*
 * Translates service calls into DeviceEvents: each method fills in the service, the event name and
 * the details it was given, then passes the result to the owner's Emit.
 */
#include "engine/device/DeviceBackend.h"

namespace engine {

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached only by a value outside the enumerators, which a cast can produce.
  return "unknown";
}

DeviceBackend::DeviceBackend() = default;
DeviceBackend::~DeviceBackend() = default;

void DeviceBackend::HapticsFace::Pulse(HapticKind kind) {
  DeviceEvent e;
  e.service = "haptics";
  e.event = "pulse";
  e.id = std::string(HapticKindName(kind));
  // The code is the enumerator's number, so reordering HapticKind changes the emitted values.
  e.code = static_cast<int>(kind);
  owner.Emit(e);
}

// The flag is set before Emit, so a handler that asks IsInitialized sees true. Calling again emits
// another event.
void DeviceBackend::AnalyticsFace::Initialize() {
  started = true;
  owner.Emit({"analytics", "initialize"});
}

void DeviceBackend::AnalyticsFace::Progression(ProgressionStatus status, const std::string& id) {
  DeviceEvent e{"analytics", "progression"};
  e.status = ProgressionStatusName(status);
  e.id = id;
  owner.Emit(e);
}

void DeviceBackend::AnalyticsFace::Design(const std::string& name, std::optional<double> value,
                                          const EventFields& fields) {
  DeviceEvent e{"analytics", "design"};
  e.id = name;
  // Stays optional, so no value remains distinct from 0.
  e.value = value;
  e.fields = fields;
  owner.Emit(e);
}

void DeviceBackend::PublisherFace::LevelStarted(const std::string& levelId) {
  DeviceEvent e{"publisher", "level_started"};
  e.id = levelId;
  owner.Emit(e);
}
// Carries no level id; only its order after level_started ties it to a level.
void DeviceBackend::PublisherFace::LevelCompleted() { owner.Emit({"publisher", "level_completed"}); }
void DeviceBackend::PublisherFace::LevelFailed() { owner.Emit({"publisher", "level_failed"}); }

void DeviceBackend::SocialFace::Initialize() {
  started = true;
  owner.Emit({"social", "initialize"});
}

}  // namespace engine
