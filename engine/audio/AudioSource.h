#pragma once
// A component that plays sounds: its own clip (Play, Stop, looping) and one-shots of other
// clips at a volume scale that overlap whatever it is playing. Disabling or destroying the
// source stops all of its sounds.

#include "engine/assets/Reflect.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"

#include <vector>

namespace engine {

class AudioSource : public Component {
  SALVO_REFLECT(AudioSource);

 public:
  AudioSource() = default;

  const AudioClipPtr& Clip() const { return clip_.Shared(); }
  void SetClip(AudioClipPtr clip) { clip_ = AssetRef<AudioClip>(std::move(clip)); }
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]; applies to what plays now
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

  // Plays the clip from its start (restarting it if it plays). Nothing without a clip or
  // while the source is not active and enabled.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Plays `clip` once at volume × `volumeScale`, overlapping what plays, between the speakers
  // at `pan` and quieter by the listener's `gain` for a sound placed in the world (AudioManager).
  // Nothing without a clip or while the source is not active and enabled.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f, float pan = 0.0f, float gain = 1.0f);
  // The clip started by Play is playing.
  bool IsPlaying() const;
  // One-shots still sounding.
  int OneShotsPlaying() const;
  // Loudness of this source as heard: volume × the master volume.
  float AudibleVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* System() const;
  void Prune() const;

  AssetRef<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnEnable_ = false;

  // What plays: a copy starts silent.
  NotCopied<VoiceId> main_ = 0;
  struct OneShot {
    VoiceId id;
    float scale;
  };
  mutable NotCopied<std::vector<OneShot>> oneShots_;
};

}  // namespace engine
