/*
 * The first frame turns the saved switch into a master volume without writing it back; SetVolume
 * makes later changes, and Tap goes through PlayOneShot.
 */
#include "toolkit/services/AudioManager.h"

#include "engine/assets/Registry.h"
#include "engine/audio/AudioListener.h"
#include "persistence/GameSaver.h"

void AudioManager::OnFirstFrame() { SetVolume(GameSaver::Save().Settings.SoundsOn, false); }

void AudioManager::SetVolume(bool on, bool needSave) {
  engine::AudioListener::SetVolume(on ? 1.0f : 0.0f);
  // Without needSave the saved switch keeps its old value, and PlayOneShot goes on following that
  // value, not the volume just set.
  if (!needSave) return;
  GameSaver::Save().Settings.SoundsOn = on;
  GameSaver::SaveChanged();
}

void AudioManager::PlayOneShot(const engine::AudioClipPtr& clip, float volume) {
  if (!GameSaver::Save().Settings.SoundsOn || !clip) return;
  _source->PlayOneShot(clip, volume);
}

void AudioManager::Tap() { PlayOneShot(_tapSound.Clip.Shared(), _tapSound.Volume); }

SALVO_RECORD(AudioClipVolumePair) {
  t.Field("Clip", &AudioClipVolumePair::Clip);
  t.Field("Volume", &AudioClipVolumePair::Volume);
}

SALVO_COMPONENT(AudioManager) {
  t.Field("_source", &AudioManager::_source).Required();
  t.Field("_tapSound", &AudioManager::_tapSound);
  t.Operation("Tap", &AudioManager::Tap);
}
