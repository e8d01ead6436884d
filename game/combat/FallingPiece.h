#pragma once
// A piece of a broken building that makes dust and noise when it lands. BrokenPiecesSettings
// puts one on every piece; it hands each collision that begins to the scene's DebrisEffects,
// which decides (by impact speed and its limits) whether a dust puff and the debris sound come
// of it. The piece remembers when it last raised one, so that a piece rolling over the rubble
// does not raise one at every bump. A scene without DebrisEffects leaves the pieces silent.
// `_sound`, when set, is the sound of the piece's material (glass, sheet metal, wood); without
// it the piece sounds as the level's debris.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/physics/Collision.h"
#include "game/combat/DebrisEffects.h"
#include "toolkit/services/AudioClipVolumePair.h"

class FallingPiece : public engine::Component, public engine::CollisionHandler, public engine::Injectable {
  SALVO_REFLECT(FallingPiece);

 public:
  void Inject(engine::Injector& in) override;
  void OnCollisionBegin(const engine::Collision& collision) override;

  // Physics time of the last puff or sound this piece raised (far in the past at first).
  double LastEffectTime() const { return _lastEffectTime; }
  void SetLastEffectTime(double time) { _lastEffectTime = time; }
  void SetEffects(DebrisEffects* effects);
  const AudioClipVolumePair& Sound() const { return _sound; }
  void SetSound(AudioClipVolumePair sound) { _sound = std::move(sound); }
  // What the scene's DebrisEffects reads and keeps of this piece.
  DebrisEffects::Piece Effects() { return {_sound, _lastEffectTime}; }

 private:
  engine::Ref<DebrisEffects> _effects;
  double _lastEffectTime = -1e9;
  AudioClipVolumePair _sound;
};
