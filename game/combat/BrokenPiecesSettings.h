#pragma once
// Authoring component of a building that the fracture tool has already broken into pieces
// (each piece a child with a collider, a rigid body, a mesh renderer and a FractureChunk).
// ApplySettings, offered as the editor command "ApplySettings" and stored with the level,
// gives every piece the flags below; with the defaults the pieces are kinematic triggers
// without gravity on layer 7, holding the building's shape until a shell's blast frees them.
// With `_addFallingPiece` each piece also gets a FallingPiece, so that it raises dust and the
// debris sound when it lands; `_pieceSound`, when set, is the sound those pieces make (their
// material's).
// The game never calls it at run time.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "toolkit/services/AudioClipVolumePair.h"

#include <cstdint>
#include <vector>

class BrokenPiecesSettings : public engine::Component {
  SALVO_REFLECT(BrokenPiecesSettings);

 public:
  void ApplySettings();

  // Authoring from code (tools, tests).
  void SetBaseMass(float mass) { _baseMass = mass; }
  float BaseMass() const { return _baseMass; }
  void SetLayer(int layer) { _layer = layer; }
  void SetPieceSound(AudioClipVolumePair sound) { _pieceSound = std::move(sound); }

 private:
  void SetMass(const std::vector<engine::Ref<engine::Collider>>& colliders);

  bool _isTrigger = true;
  bool _isKinematic = true;
  bool _useGravity = false;
  std::uint32_t _rigidbodyConstraints = engine::ConstraintsNone;
  bool _removeChunkComponent = true;
  bool _setMassForPieces = true;
  float _baseMass = 100.0f;
  int _layer = 7;
  bool _addFallingPiece = true;
  AudioClipVolumePair _pieceSound;
};
