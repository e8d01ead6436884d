#include "toolkit/services/AudioManager.h"

#include "engine/assets/Registry.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>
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

AudioManager::Placement AudioManager::PlacementOf(const engine::Vector3& where) {
  Placement p;
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return p;
  const engine::Transform& eye = camera->GetTransform();
  const engine::Vector3 to = where - eye.Position();
  const float distance = engine::math::Distance(where, eye.Position());
  p.gain = std::clamp(20.0f / std::max(distance, 20.0f), 0.25f, 1.0f);
  if (distance > 1e-3f) p.pan = 0.8f * std::clamp(glm::dot(to / distance, eye.Right()), -1.0f, 1.0f);
  return p;
}

void AudioManager::PlayOneShotAt(const engine::AudioClipPtr& clip, float volume, const engine::Vector3& where,
                                 Attenuation attenuation) {
  if (!GameSaver::Save().Settings.SoundsOn || !clip) return;
  const Placement p = PlacementOf(where);
  _source->PlayOneShot(clip, volume, p.pan, attenuation == Attenuation::ByDistance ? p.gain : 1.0f);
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
