#pragma once
// The publisher's analytics layer: level started (with the level's id), completed, failed.

#include <string>

namespace engine {

class PublisherAnalytics {
 public:
  virtual ~PublisherAnalytics() = default;
  virtual void LevelStarted(const std::string& levelId) = 0;
  virtual void LevelCompleted() = 0;
  virtual void LevelFailed() = 0;
};

}  // namespace engine
