/*
 * Fades a source by stepping its volume once per frame in a routine. Play stores the chosen source
 * in `_currentAudio`, and the routines look it up again after each wait, since it may be gone by
 * then.
 */
#include "game/aiming/WheelSound.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

void WheelSound::Play(float direction) {
  // A scene that gives fewer sources than asked for plays nothing rather than failing.
  const std::size_t i = direction > 0.0f ? 1 : 0;
  if (i >= _audioSources.size()) return;
  _currentAudio = _audioSources[i];
  StartRoutine(FadeIn());
}

void WheelSound::Stop() { StartRoutine(FadeOut()); }

engine::Routine WheelSound::FadeIn() {
  if (engine::AudioSource* a = _currentAudio.Get()) {
    a->SetVolume(0.0f);
    a->Play();
  }
  float t = 0.0f;
  while (t < _maxVolume) {
    // Each step is a share of `_maxVolume`, so the fade lasts about 1 / `_decaySpeed` seconds
    // whatever the maximum: a third of a second at 3.
    t += GetEngine().GetTime().deltaTime * _decaySpeed * _maxVolume;
    if (engine::AudioSource* a = _currentAudio.Get()) a->SetVolume(t);
    co_await engine::NextFrame();
  }
}

engine::Routine WheelSound::FadeOut() {
  float t = _maxVolume;
  while (t > 0.0f) {
    t -= GetEngine().GetTime().deltaTime * _decaySpeed * _maxVolume;
    if (engine::AudioSource* a = _currentAudio.Get()) a->SetVolume(t);
    co_await engine::NextFrame();
  }
  if (engine::AudioSource* a = _currentAudio.Get()) {
    // The last step can take `t` below zero, so the volume is set to exactly 0 here.
    a->SetVolume(0.0f);
    a->Stop();
  }
}

SALVO_COMPONENT(WheelSound) {
  t.Field("_audioSources", &WheelSound::_audioSources);
  t.Field("_maxVolume", &WheelSound::_maxVolume);
  t.Field("_decaySpeed", &WheelSound::_decaySpeed);
  t.Operation("Play", &WheelSound::Play);
  t.Operation("Stop", &WheelSound::Stop);
}
