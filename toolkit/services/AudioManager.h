#pragma once
// The scene's sound player: short sounds through one audio source, and the master volume
// that follows the saved sound switch (Settings.SoundsOn), read at every call.

#include "engine/assets/Reflect.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"
#include "engine/core/Component.h"
#include "toolkit/services/AudioClipVolumePair.h"

class AudioManager : public engine::Component {
  SALVO_REFLECT(AudioManager);

 public:
  // Plays the clip once on the source at the volume scale, overlapping what plays, when sound
  // is on and there is a clip.
  void PlayOneShot(const engine::AudioClipPtr& clip, float volume);
  // The same for a sound made at a place in the world: panned to its side of the main camera
  // and, with ByDistance, quieter with its distance (full within 20 m, half at 40 m, a quarter
  // from 80 m on). The volume asked for is the voice's own; the distance's share goes with it
  // as the voice's gain (PlayRecord::gain).
  enum class Attenuation { ByDistance, None };
  void PlayOneShotAt(const engine::AudioClipPtr& clip, float volume, const engine::Vector3& where,
                     Attenuation attenuation = Attenuation::ByDistance);
  struct Placement {
    float gain = 1, pan = 0;
  };
  static Placement PlacementOf(const engine::Vector3& where);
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
