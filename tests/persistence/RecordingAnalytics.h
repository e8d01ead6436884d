/*
 * Turns each call on the analytics interface into one line of text appended to a vector the caller
 * supplies, so a test can compare a whole sequence of calls by equality.
 */
#pragma once
// Analytics services that write down every call, in order, as one line each.

#include "persistence/AnalyticsEventSender.h"

#include <fmt/format.h>

#include <string>
#include <vector>

class RecordingAnalytics : public AnalyticsEventSender::Services {
 public:
  // The log is held by reference, so the vector must outlive this object.
  explicit RecordingAnalytics(std::vector<std::string>& log) : log_(log) {}
  void PublisherLevelStarted(const std::string& id) override { log_.push_back("publisher started " + id); }
  void PublisherLevelCompleted() override { log_.push_back("publisher completed"); }
  void PublisherLevelFailed() override { log_.push_back("publisher failed"); }
  void ProgressionEvent(Progression status, const std::string& id) override {
    const char* s = status == Progression::Start ? "start" : status == Progression::Complete ? "complete" : "fail";
    log_.push_back(fmt::format("progression {} {}", s, id));
  }
  void DesignEvent(const std::string& name) override { log_.push_back("design " + name); }
  // One decimal is kept: a value of 7 is logged as "7.0".
  void DesignEvent(const std::string& name, double value) override {
    log_.push_back(fmt::format("design {} {:.1f}", name, value));
  }
  // Only the number of fields is logged; a wrong key or value would not show.
  void DesignEvent(const std::string& name, const std::map<std::string, AnalyticsEventSender::Parameter>& f) override {
    log_.push_back(fmt::format("design {} with {} fields", name, f.size()));
  }

 private:
  std::vector<std::string>& log_;
};
