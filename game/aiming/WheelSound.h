#pragma once
// The turning sound of a wheel: fades one of two sources in (Play) and out (Stop). Meant for
// the editor's event bindings; nothing in the game calls it by itself.

#include "engine/assets/Reflect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

#include <vector>

class WheelSound : public engine::Component {
  SALVO_REFLECT(WheelSound);

 public:
  WheelSound() = default;
  WheelSound(const WheelSound&) = default;

  // Element 0 for a direction of 0 or below, element 1 above 0.
  void Play(float direction);
  void Stop();

  engine::AudioSource* CurrentAudio() const { return _currentAudio.Get(); }

 private:
  engine::Routine FadeIn();
  engine::Routine FadeOut();

  std::vector<engine::Ref<engine::AudioSource>> _audioSources;
  float _maxVolume = 0.0f;
  float _decaySpeed = 3.0f;
  engine::Ref<engine::AudioSource> _currentAudio;
};
