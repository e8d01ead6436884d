#pragma once
// Level events for the two analytics services: the publisher's analytics layer and the
// analytics service client.

#include <map>
#include <memory>
#include <string>
#include <variant>

class AnalyticsEventSender {
 public:
  AnalyticsEventSender() = delete;

  static constexpr const char* LEVEL_STARTED = "LevelStarted";
  static constexpr const char* LEVEL_FAILED = "LevelFailed";
  static constexpr const char* LEVEL_COMPLETED = "LevelCompleted";

  using Parameter = std::variant<bool, int, double, std::string>;

  // Each sends, in order: the publisher layer's level call, a progression event with the
  // level number as its id, and a design event with the level number as its value.
  static void LevelStarted(int levelNumber);
  static void LevelCompleted(int levelNumber);
  static void LevelFailed(int levelNumber);
  // General design events.
  static void SendAnalitycs(const std::string& eventName);
  static void SendAnalitycsWithParams(const std::string& eventName, const std::map<std::string, Parameter>& parameters);

  // Where the calls go.
  class Services {
   public:
    enum class Progression { Start, Complete, Fail };
    virtual ~Services() = default;
    virtual void PublisherLevelStarted(const std::string& levelId) = 0;
    virtual void PublisherLevelCompleted() = 0;
    virtual void PublisherLevelFailed() = 0;
    virtual void ProgressionEvent(Progression status, const std::string& progressionId) = 0;
    virtual void DesignEvent(const std::string& eventName) = 0;
    virtual void DesignEvent(const std::string& eventName, double value) = 0;
    virtual void DesignEvent(const std::string& eventName, const std::map<std::string, Parameter>& fields) = 0;
  };
  // Null: the device's analytics services.
  static void SetServices(std::shared_ptr<Services> services);
};
