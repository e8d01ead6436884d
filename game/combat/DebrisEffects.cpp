#include "game/combat/DebrisEffects.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"

#include <algorithm>

using Brassworks::ObjectPool::ObjectPoolController;

SALVO_COMPONENT(DebrisEffects) {
  t.Field("_dustPuff", &DebrisEffects::_dustPuff);
  t.Field("_sound", &DebrisEffects::_sound);
  t.Field("_minSpeed", &DebrisEffects::_minSpeed);
  t.Field("_fullSpeed", &DebrisEffects::_fullSpeed);
  t.Field("_maxPuffs", &DebrisEffects::_maxPuffs);
  t.Field("_maxVoices", &DebrisEffects::_maxVoices);
  t.Field("_pieceGap", &DebrisEffects::_pieceGap);
  t.Field("_soundGap", &DebrisEffects::_soundGap);
  t.Field("_puffSpacing", &DebrisEffects::_puffSpacing);
}

void DebrisEffects::Inject(engine::Injector& in) {
  _audioManager = in.TryGet<AudioManager>();
  _pool = in.TryGet<ObjectPoolController>();
}

void DebrisEffects::OnCreate() {
  // Passing the loaded values through the setters clamps negative ones to 0 and creates the voice
  // slots; without slots no sound could start.
  SetMaxPuffs(_maxPuffs);
  SetMaxVoices(_maxVoices);
}

void DebrisEffects::SetMaxPuffs(int n) {
  _maxPuffs = std::max(0, n);
  _puffs.reserve(static_cast<std::size_t>(_maxPuffs));
}

void DebrisEffects::SetMaxVoices(int n) {
  _maxVoices = std::max(0, n);
  // An end time far in the past marks every slot as free. Calling this while sounds play forgets
  // them, so they no longer count against the limit.
  _voiceEnds.assign(static_cast<std::size_t>(_maxVoices), -1e9);
}

float DebrisEffects::ClosingSpeed(const engine::Collision& collision) {
  if (collision.contacts.empty()) return engine::math::Magnitude(collision.relativeVelocity);
  // The normal points from the other side toward this one: the other side closing in moves along it.
  return std::abs(glm::dot(collision.relativeVelocity, collision.contacts.front().normal));
}

float DebrisEffects::VolumeFor(float speed, const AudioClipVolumePair& sound) const {
  const float span = _fullSpeed - _minSpeed;
  const float u = span > 0 ? engine::math::Clamp01((speed - _minSpeed) / span) : 1.0f;
  return sound.Volume * (0.25f + 0.75f * u);
}

DebrisEffects::Outcome DebrisEffects::Contact(Piece piece, const engine::Vector3& point, float closingSpeed, double now) {
  Outcome out;
  if (!(closingSpeed >= _minSpeed)) return out;
  if (now - piece.lastEffectTime < _pieceGap) return out;
  out.puff = StartPuff(point, now);
  // A piece of its own material sounds as that material, else as the level's debris.
  out.sound = StartSound(piece.sound.Clip ? piece.sound : _sound, point, closingSpeed, now, out.volume);
  if (out.puff || out.sound) piece.lastEffectTime = now;
  return out;
}

int DebrisEffects::LivePuffs() {
  // A puff that gave itself back to the pool is inactive; one destroyed with its scene is gone.
  _puffs.erase(std::remove_if(_puffs.begin(), _puffs.end(),
                              [](const Puff& p) {
                                const engine::SceneObject* o = p.object.Get();
                                return !o || !o->ActiveSelf();
                              }),
               _puffs.end());
  return static_cast<int>(_puffs.size());
}

bool DebrisEffects::StartPuff(const engine::Vector3& point, double) {
  if (!_pool || !_dustPuff) return false;
  if (LivePuffs() >= _maxPuffs) return false;
  // Compared as squares to save a root: a spacing of 1.5 becomes 2.25.
  const float spacing2 = _puffSpacing * _puffSpacing;
  for (const Puff& p : _puffs)
    if (glm::dot(p.at - point, p.at - point) < spacing2) return false;
  engine::SceneObject& puff = _pool->GetObject(_dustPuff, point, true, true);
  // The count was below `_maxPuffs`, for which room is reserved, so this does not reallocate.
  _puffs.push_back({engine::Ref<engine::SceneObject>(&puff), point});
  return true;
}

int DebrisEffects::SoundingVoices(double now) const {
  return static_cast<int>(std::count_if(_voiceEnds.begin(), _voiceEnds.end(), [now](double end) { return end > now; }));
}

bool DebrisEffects::StartSound(const AudioClipVolumePair& sound, const engine::Vector3& point, float speed, double now,
                               float& volume) {
  AudioManager* audio = _audioManager.Get();
  const engine::AudioClipPtr& clip = sound.Clip.Shared();
  if (!audio || !clip) return false;
  if (now - _lastSound < _soundGap) return false;
  auto slot = std::min_element(_voiceEnds.begin(), _voiceEnds.end());
  if (slot == _voiceEnds.end() || *slot > now) return false;  // every voice still sounds
  volume = VolumeFor(speed, sound);
  audio->PlayOneShotAt(clip, volume, point);  // panned to its side, quieter far off
  *slot = now + clip->Length();
  _lastSound = now;
  return true;
}
