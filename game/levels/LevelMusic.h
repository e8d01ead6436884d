#pragma once
// The level's music: the loop of its look on the audio source of its own object, playing while
// the sound switch (Settings.SoundsOn) is on and stopped while it is off; it goes with the
// scene. The web page carries no music (its first download has no room for it) and plays none.

#include "engine/assets/Reflect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class LevelMusic : public engine::Component {
  SALVO_REFLECT(LevelMusic);

 public:
  // Music is played where the program carries it (not on the web page).
  static constexpr bool kCarried =
#ifdef __EMSCRIPTEN__
      false;
#else
      true;
#endif

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // Starts or stops the loop to follow the switch.
  void Follow();
  engine::Ref<engine::AudioSource> _source;
  bool _on = false;  // the loop was started for the switch being on
};
