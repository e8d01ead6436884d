#pragma once
// The audio backend without a device: voices play in real time through a software mix that
// nobody hears, so that what played, for how long and how loud can be checked.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Limiter.h"

#include <unordered_map>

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
  void SetPan(VoiceId, float) override {}  // the software mix is mono
  void Update(float realSeconds) override;

  // Loudest absolute sample of the mono mix made by the last update (0: silence).
  // After the master limiter, as a device would play it.
  float LastPeak() const { return lastPeak_; }
  // The loudest sample of every mix so far.
  float HighestPeak() const { return highestPeak_; }
  std::size_t VoiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    AudioClipPtr clip;
    double position = 0;  // in clip frames
    float volume = 1;
    bool loop = false;
    bool held = false;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  float master_ = 1;
  float lastPeak_ = 0;
  float highestPeak_ = 0;
  Limiter limiter_{kOutputRate};
  double carry_ = 0;  // output frames owed from earlier updates
};

}  // namespace engine
