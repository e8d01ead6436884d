#include "persistence/AnalyticsEventSender.h"

#include <fmt/format.h>

namespace {

std::shared_ptr<AnalyticsEventSender::Services>& Current() {
  static std::shared_ptr<AnalyticsEventSender::Services> services;
  return services;
}

AnalyticsEventSender::Services* Get() { return Current().get(); }

}  // namespace

void AnalyticsEventSender::SetServices(std::shared_ptr<Services> services) { Current() = std::move(services); }

void AnalyticsEventSender::LevelStarted(int levelNumber) {
  Services* s = Get();
  if (!s) return;
  const std::string id = fmt::format("{}", levelNumber);
  s->PublisherLevelStarted(id);
  s->ProgressionEvent(Services::Progression::Start, id);
  s->DesignEvent(LEVEL_STARTED, static_cast<double>(levelNumber));
}

void AnalyticsEventSender::LevelCompleted(int levelNumber) {
  Services* s = Get();
  if (!s) return;
  s->PublisherLevelCompleted();
  s->ProgressionEvent(Services::Progression::Complete, fmt::format("{}", levelNumber));
  s->DesignEvent(LEVEL_COMPLETED, static_cast<double>(levelNumber));
}

void AnalyticsEventSender::LevelFailed(int levelNumber) {
  Services* s = Get();
  if (!s) return;
  s->PublisherLevelFailed();
  s->ProgressionEvent(Services::Progression::Fail, fmt::format("{}", levelNumber));
  s->DesignEvent(LEVEL_FAILED, static_cast<double>(levelNumber));
}

void AnalyticsEventSender::SendAnalitycs(const std::string& eventName) {
  if (Services* s = Get()) s->DesignEvent(eventName);
}

void AnalyticsEventSender::SendAnalitycsWithParams(const std::string& eventName,
                                                   const std::map<std::string, Parameter>& parameters) {
  if (Services* s = Get()) s->DesignEvent(eventName, parameters);
}
