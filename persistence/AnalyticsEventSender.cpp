/*
 * Turns level starts, wins and losses into calls on the publisher layer and the analytics client,
 * and passes other named events to analytics alone. It holds no state: the caller supplies the
 * level number and chooses the moment, as GameSaver::CompleteLevel does when it reports a win
 * before advancing the number.
 */
#include "persistence/AnalyticsEventSender.h"

#include "engine/device/DeviceServices.h"

#include <string>

using engine::DeviceServices;
using engine::ProgressionStatus;

void AnalyticsEventSender::LevelStarted(int levelNumber) {
  const std::string id = std::to_string(levelNumber);
  DeviceServices::Publisher().LevelStarted(id);
  DeviceServices::Analytics().Progression(ProgressionStatus::Start, id);
  // The number goes to analytics in two forms: level 7 is the id "7" in the progression event and
  // the value 7.0 here.
  DeviceServices::Analytics().Design(LEVEL_STARTED, static_cast<double>(levelNumber));
}

void AnalyticsEventSender::LevelCompleted(int levelNumber) {
  DeviceServices::Publisher().LevelCompleted();
  DeviceServices::Analytics().Progression(ProgressionStatus::Complete, std::to_string(levelNumber));
  DeviceServices::Analytics().Design(LEVEL_COMPLETED, static_cast<double>(levelNumber));
}

void AnalyticsEventSender::LevelFailed(int levelNumber) {
  DeviceServices::Publisher().LevelFailed();
  DeviceServices::Analytics().Progression(ProgressionStatus::Fail, std::to_string(levelNumber));
  DeviceServices::Analytics().Design(LEVEL_FAILED, static_cast<double>(levelNumber));
}

void AnalyticsEventSender::SendAnalitycs(const std::string& eventName) {
  DeviceServices::Analytics().Design(eventName);
}

void AnalyticsEventSender::SendAnalitycsWithParams(const std::string& eventName,
                                                   const engine::EventFields& parameters) {
  // The nullopt fills the value's place, so that the fields arrive as the third argument.
  DeviceServices::Analytics().Design(eventName, std::nullopt, parameters);
}
