#pragma once
// A sound and the volume scale of one playback, as components that make sounds carry it.

#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"

struct AudioClipVolumePair {
  engine::AssetRef<engine::AudioClip> Clip;
  float Volume = 1.0f;
};
