#pragma once
// Level events for the two analytics services of the device: the publisher's analytics
// layer and the analytics service client.

#include "engine/device/DeviceEvent.h"

#include <string>

class AnalyticsEventSender {
 public:
  AnalyticsEventSender() = delete;

  static constexpr const char* LEVEL_STARTED = "LevelStarted";
  static constexpr const char* LEVEL_FAILED = "LevelFailed";
  static constexpr const char* LEVEL_COMPLETED = "LevelCompleted";

  // Each sends, in order: the publisher layer's level call, a progression event with the
  // level number in decimal as its id, and a design event with the level number as value.
  static void LevelStarted(int levelNumber);
  static void LevelCompleted(int levelNumber);
  static void LevelFailed(int levelNumber);
  // A design event without a value.
  static void SendAnalitycs(const std::string& eventName);
  // A design event with these custom fields only.
  static void SendAnalitycsWithParams(const std::string& eventName, const engine::EventFields& parameters);
};
