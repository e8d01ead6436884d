#pragma once
// The audio backend without a device: voices play in real time through a software stereo mix
// that nobody hears, so that what played, for how long, how loud and on which side can be
// checked. Each voice is placed between the two sides as the device's mixer places it (equal
// power: 0.71 of it on each side in the middle); the master limiter keeps the mix under full
// scale.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Limiter.h"

#include <unordered_map>
#include <vector>

namespace engine {

class NullAudioBackend final : public AudioBackend {
 public:
  static constexpr int kOutputRate = 44100;

  const char* Name() const override { return "null"; }
  bool Start(VoiceId id, const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId id) override { voices_.erase(id); }
  bool IsPlaying(VoiceId id) const override { return voices_.count(id) != 0; }
  void SetVolume(VoiceId id, float volume) override;
  void SetMasterVolume(float volume) override { master_ = volume; }
  void SetPaused(bool paused) override;
  void SetPan(VoiceId id, float pan) override;
  void Update(float realSeconds) override;

  // Loudest absolute sample of either side of the mix made by the last update (0: silence).
  // After the master limiter, as a device would play it.
  float LastPeak() const { return lastPeak_; }
  // The loudest sample of every mix so far.
  float HighestPeak() const { return highestPeak_; }
  // Keeps every mixed frame from now on (left, right interleaved), for a check to measure.
  void StartCapture() { capturing_ = true; captured_.clear(); }
  const std::vector<float>& Captured() const { return captured_; }
  std::size_t VoiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    AudioClipPtr clip;
    double position = 0;  // in clip frames
    float volume = 1;
    bool loop = false;
    bool held = false;
    float left = 0.70710678f, right = 0.70710678f;  // the share of it on each side
  };
  std::unordered_map<VoiceId, Voice> voices_;
  float master_ = 1;
  float lastPeak_ = 0;
  float highestPeak_ = 0;
  Limiter limiter_{kOutputRate};
  double carry_ = 0;  // output frames owed from earlier updates
  bool capturing_ = false;
  std::vector<float> captured_;
};

}  // namespace engine
