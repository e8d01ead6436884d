#pragma once
// What falling pieces do when they land, for a whole level: a dust puff at the contact point
// and the debris sound, louder for harder impacts. A collapse of hundreds of pieces must stay a
// handful of puffs and a rumble, so every contact goes through limits before anything starts:
//   - the closing speed along the contact normal must reach `_minSpeed`;
//   - one piece raises at most one effect every `_pieceGap` seconds;
//   - at most `_maxPuffs` puffs run at once, and none starts within `_puffSpacing` of one that
//     runs (both pieces of a piece-on-piece contact report it);
//   - at most `_maxVoices` debris sounds sound at once, `_soundGap` seconds apart at least.
// Puffs come from the scene's object pool and give themselves back when their dust has settled
// (DustPuff). A contact that is turned away costs a few comparisons and allocates nothing.
//
// Bound in the level's container by class name, so that every FallingPiece receives it.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/math/Math.h"
#include "engine/physics/Collision.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/services/ObjectPoolController.h"
#include "toolkit/services/PoolableObjectData.h"

#include <vector>

class DebrisEffects : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(DebrisEffects);

 public:
  // What came of one contact.
  struct Outcome {
    bool puff = false;
    bool sound = false;  // asked of the sound player (silent while sound is switched off)
    float volume = 0;    // of that sound
  };

  // What the effects read and keep of the piece that landed: its material's sound (none: it
  // sounds as the level's debris) and the physics time it last raised a puff or a sound.
  struct Piece {
    const AudioClipVolumePair& sound;
    double& lastEffectTime;
  };

  void Inject(engine::Injector& in) override;
  // Whether a contact of `piece` at `point`, the surfaces meeting at `closingSpeed`, raises a
  // dust puff and the sound; `now` is physics time in seconds.
  Outcome Contact(Piece piece, const engine::Vector3& point, float closingSpeed, double now);

  // The speed at which two surfaces meet: the other side's velocity relative to this one along
  // the normal of the first contact point (the whole relative speed when there is none).
  static float ClosingSpeed(const engine::Collision& collision);
  // The sound's volume for an impact at `speed`: a quarter of `_sound.Volume` at `_minSpeed`,
  // all of it from `_fullSpeed` on.
  float VolumeFor(float speed) const { return VolumeFor(speed, _sound); }
  float VolumeFor(float speed, const AudioClipVolumePair& sound) const;

  int LivePuffs();
  int SoundingVoices(double now) const;

  // Editor data set from code (tools, tests, benchmarks).
  void SetDustPuff(engine::AssetRef<Brassworks::ObjectPool::PoolableObjectData> kind) { _dustPuff = std::move(kind); }
  void SetSound(AudioClipVolumePair sound) { _sound = std::move(sound); }
  void SetMinSpeed(float v) { _minSpeed = v; }
  void SetFullSpeed(float v) { _fullSpeed = v; }
  void SetMaxPuffs(int n);
  void SetMaxVoices(int n);
  void SetPieceGap(float s) { _pieceGap = s; }
  void SetSoundGap(float s) { _soundGap = s; }
  void SetPuffSpacing(float m) { _puffSpacing = m; }
  void SetAudioManager(AudioManager* audio) { _audioManager = audio; }
  void SetPool(Brassworks::ObjectPool::ObjectPoolController* pool) { _pool = pool; }

 protected:
  void OnCreate() override;

 private:
  bool StartPuff(const engine::Vector3& point, double now);
  bool StartSound(const AudioClipVolumePair& sound, const engine::Vector3& point, float speed, double now, float& volume);

  engine::AssetRef<Brassworks::ObjectPool::PoolableObjectData> _dustPuff;
  AudioClipVolumePair _sound;
  float _minSpeed = 3.0f;
  float _fullSpeed = 12.0f;
  int _maxPuffs = 10;
  int _maxVoices = 4;
  float _pieceGap = 1.5f;
  float _soundGap = 0.07f;
  float _puffSpacing = 1.5f;

  engine::Ref<AudioManager> _audioManager;
  Brassworks::ObjectPool::ObjectPoolController* _pool = nullptr;

  struct Puff {
    engine::Ref<engine::SceneObject> object;
    engine::Vector3 at{0.0f};
  };
  std::vector<Puff> _puffs;       // the running ones; room for _maxPuffs made once
  std::vector<double> _voiceEnds;  // when each voice slot's sound ends; _maxVoices slots
  double _lastSound = -1e9;
};
