#pragma once
// The listener's master volume on the current engine: 0 silences every audio source.

namespace engine {

class AudioListener {
 public:
  static float Volume();
  static void SetVolume(float volume);  // clamped to [0, 1]
};

}  // namespace engine
