/*
 * Forwards the master volume to the current engine's AudioSystem, which stores and clamps it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::Volume() { return AudioSystem::Current().MasterVolume(); }
void AudioListener::SetVolume(float volume) { AudioSystem::Current().SetMasterVolume(volume); }

}  // namespace engine
