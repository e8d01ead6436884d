#pragma once
// The scene's sound player: short sounds through one audio source, and the master volume
// that follows the saved sound switch (Settings.SoundsOn), read at every call.

#include "engine/assets/Reflect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "toolkit/services/AudioClipVolumePair.h"

class AudioManager : public engine::Component {
  SALVO_REFLECT(AudioManager);

 public:
  // Plays the clip once on the source at the volume scale, overlapping what plays, when sound
  // is on and there is a clip.
  void PlayOneShot(const engine::AudioClipPtr& clip, float volume);
  // Plays the interface tap sound.
  void Tap();
  // Master volume 1 or 0 (every source of the game); with needSave also stores the switch.
  void SetVolume(bool on, bool needSave);

  // Editor data set from code.
  void SetSource(engine::AudioSource* source) { _source = source; }
  void SetTapSound(AudioClipVolumePair pair) { _tapSound = std::move(pair); }

 protected:
  void OnFirstFrame() override;

 private:
  engine::Ref<engine::AudioSource> _source;
  AudioClipVolumePair _tapSound;
};
