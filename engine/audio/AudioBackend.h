#pragma once
// Where voices play: the SDL2_mixer device in the window, or the null mixer without a device.
// A voice is one playback of a clip; the audio system gives each one an id.

#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace engine {

using VoiceId = std::uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Starts a voice at `volume` (0..1, before the master volume); false when it cannot play.
  virtual bool Start(VoiceId id, const AudioClipPtr& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId id) = 0;
  virtual bool IsPlaying(VoiceId id) const = 0;
  virtual void SetVolume(VoiceId id, float volume) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  // Holds (true) every voice playing now where it is, or lets them go on (false); voices started
  // while held play.
  virtual void SetPaused(bool paused) = 0;
  // Places a voice between the speakers: -1 left, 0 centre, 1 right.
  virtual void SetPan(VoiceId id, float pan) = 0;
  // Once a frame with the real time that passed.
  virtual void Update(float realSeconds) = 0;
};

}  // namespace engine
