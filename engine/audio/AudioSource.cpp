#include "engine/audio/AudioSource.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

SALVO_COMPONENT(AudioSource) {
  t.Field("clip", &AudioSource::clip_);
  t.Field("volume", &AudioSource::volume_);
  t.Field("loop", &AudioSource::loop_);
  t.Field("playOnEnable", &AudioSource::playOnEnable_);
}

AudioSystem* AudioSource::System() const {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->GetModule<AudioSystem>() : nullptr;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioSystem* sys = System();
  if (!sys) return;
  if (main_) sys->SetVoiceVolume(main_, volume_);
  // The stored scale lets a new source volume keep each one-shot's proportion: volume 0.5 with
  // scale 0.4 gives 0.2.
  for (const OneShot& s : oneShots_) sys->SetVoiceVolume(s.id, volume_ * s.scale);
}

void AudioSource::Play() {
  if (!clip_ || !IsActiveAndEnabled()) return;
  AudioSystem* sys = System();
  if (!sys) return;
  // Stopping first keeps a restart from overlapping itself. If Start then fails it returns 0,
  // which IsPlaying reports as not playing.
  sys->Stop(main_);
  main_ = sys->Start(clip_.Shared(), volume_, loop_, false, GetSceneObject().Path());
}

void AudioSource::Stop() {
  AudioSystem* sys = System();
  if (sys) {
    sys->Stop(main_);
    for (const OneShot& s : oneShots_) sys->Stop(s.id);
  }
  // The ids are forgotten even without an engine, so a repeated Stop, as from OnDisable and then
  // OnDestroy, has nothing left to stop.
  main_ = 0;
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale, float pan, float gain) {
  if (!clip || !IsActiveAndEnabled()) return;
  AudioSystem* sys = System();
  if (!sys) return;
  Prune();
  const float scale = std::max(0.0f, volumeScale);
  if (VoiceId id = sys->Start(clip, volume_ * scale, false, true, GetSceneObject().Path(), pan, gain))
    oneShots_.push_back({id, scale * std::clamp(gain, 0.0f, 1.0f)});
}

bool AudioSource::IsPlaying() const {
  AudioSystem* sys = System();
  return sys && sys->IsPlaying(main_);
}

int AudioSource::OneShotsPlaying() const {
  Prune();
  return static_cast<int>(oneShots_.size());
}

float AudioSource::AudibleVolume() const {
  AudioSystem* sys = System();
  return volume_ * (sys ? sys->MasterVolume() : 1.0f);
}

void AudioSource::Prune() const {
  AudioSystem* sys = System();
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& s) { return !sys || !sys->IsPlaying(s.id); }),
                  oneShots_.end());
}

void AudioSource::OnEnable() {
  if (playOnEnable_) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
