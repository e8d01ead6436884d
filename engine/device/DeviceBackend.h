/*
 * Gives callers four service interfaces backed by one object. Each is a small nested struct that
 * holds a reference to the backend and forwards its calls there, so a derived class implements
 * Emit alone and receives the traffic of all four.
 */
#pragma once
// Common ground of the device backends: every call on one of the four services becomes one
// DeviceEvent, handed to Emit. Nothing goes over a network.

#include "engine/device/AnalyticsClient.h"
#include "engine/device/DeviceEvent.h"
#include "engine/device/Haptics.h"
#include "engine/device/PublisherAnalytics.h"
#include "engine/device/SocialSdk.h"

namespace engine {

class DeviceBackend {
 public:
  DeviceBackend();
  virtual ~DeviceBackend();
  // Copying is ruled out because the faces refer to their owner: copied ones would still emit
  // through the original.
  DeviceBackend(const DeviceBackend&) = delete;
  DeviceBackend& operator=(const DeviceBackend&) = delete;

  // The returned references point at members and are valid only as long as the backend.
  Haptics& GetHaptics() { return haptics_; }
  AnalyticsClient& Analytics() { return analytics_; }
  PublisherAnalytics& Publisher() { return publisher_; }
  SocialSdk& Social() { return social_; }

 protected:
  // The event is usually a local or temporary of the caller, so copy it to keep it past the call.
  // Being pure here, Emit needs the derived class alive whenever a service is called.
  virtual void Emit(const DeviceEvent& event) = 0;

 private:
  struct HapticsFace final : Haptics {
    explicit HapticsFace(DeviceBackend& b) : owner(b) {}
    void Pulse(HapticKind kind) override;
    DeviceBackend& owner;
  };
  struct AnalyticsFace final : AnalyticsClient {
    explicit AnalyticsFace(DeviceBackend& b) : owner(b) {}
    void Initialize() override;
    bool IsInitialized() const override { return started; }
    void Progression(ProgressionStatus status, const std::string& id) override;
    void Design(const std::string& name, std::optional<double> value, const EventFields& fields) override;
    DeviceBackend& owner;
    // Set by Initialize and never reset. It only answers IsInitialized; the other calls emit with
    // or without it.
    bool started = false;
  };
  struct PublisherFace final : PublisherAnalytics {
    explicit PublisherFace(DeviceBackend& b) : owner(b) {}
    void LevelStarted(const std::string& levelId) override;
    void LevelCompleted() override;
    void LevelFailed() override;
    DeviceBackend& owner;
  };
  struct SocialFace final : SocialSdk {
    explicit SocialFace(DeviceBackend& b) : owner(b) {}
    void Initialize() override;
    bool IsInitialized() const override { return started; }
    DeviceBackend& owner;
    bool started = false;
  };

  // Passing *this during construction works because the faces only store the reference.
  HapticsFace haptics_{*this};
  AnalyticsFace analytics_{*this};
  PublisherFace publisher_{*this};
  SocialFace social_{*this};
};

}  // namespace engine
