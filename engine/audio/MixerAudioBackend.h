#pragma once
// The audio backend of the window: SDL2_mixer on the default device, or on SDL's dummy driver
// when there is no sound card. Each voice plays on a mixer channel.

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend final : public AudioBackend {
 public:
  // Opens the device; null (with the reason in the log) when no device opens.
  static std::unique_ptr<MixerAudioBackend> Open();
  ~MixerAudioBackend() override;

  const char* Name() const override { return "mixer"; }
  bool Start(VoiceId id, const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId id) override;
  bool IsPlaying(VoiceId id) const override;
  void SetVolume(VoiceId id, float volume) override;
  void SetMasterVolume(float volume) override;
  void SetPaused(bool paused) override;
  void SetPan(VoiceId id, float pan) override;
  void Update(float realSeconds) override;

  // The mixer's master volume, 0..128 (for checks).
  int MixerMasterVolume() const;
  const char* DriverName() const;

 private:
  MixerAudioBackend() = default;
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  int ChannelOf(VoiceId id) const;

  struct Cached {
    AudioClipPtr clip;
    Mix_Chunk* chunk = nullptr;
  };
  std::unordered_map<const AudioClip*, Cached> chunks_;
  std::vector<VoiceId> channelVoice_;  // the voice each channel plays (0: none)
};

}  // namespace engine
