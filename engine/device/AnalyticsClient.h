#pragma once
// The analytics service client: progression and design events. Calls report nothing back.

#include "engine/device/DeviceEvent.h"

#include <optional>
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Progression(ProgressionStatus status, const std::string& id) = 0;
  // A design event: a name, an optional value and optional custom fields.
  virtual void Design(const std::string& name, std::optional<double> value = std::nullopt,
                      const EventFields& fields = {}) = 0;
};

const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

}  // namespace engine
