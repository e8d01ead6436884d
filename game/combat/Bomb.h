#pragma once
// The shell's blast. Explode searches the colliders in reach, makes them solid and frees
// their bodies (the pieces of broken buildings, and every other body in reach), then runs the
// Explosion routine: two physics steps later the sound plays, every target in reach gets one
// Hit, every other body in reach is pushed away from the blast centre over the next step,
// onExploded is raised and the shell is destroyed.
//
// The sound is chosen by the blast's distance from the listening (main) camera: beyond
// `_farDistance` the far clip (duller, longer) plays when one is set, else the near one. A
// blast within `_hapticDistance` of the camera also gives a medium haptic pulse. Without a main
// camera the near clip plays and there is no pulse.
//
// FindColliders is public: the final-shot camera calls it with the predicted impact point
// while the shell is still at the muzzle.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/BombRadiusIncreaser.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"

#include <cstdint>
#include <vector>

class Bomb : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(Bomb);

 public:
  // Raised once per bomb, at the end of its explosion (also when it reached nothing).
  engine::Event<> onExploded;

  void Explode();
  // The colliders (triggers included) on `_buildingLayer` within the blast of a bomb at
  // `point`, in the physics world's order. When the first search reaches radius increasers,
  // the search is made again around the same point with the largest of their radii.
  // Refills the increaser list.
  std::vector<engine::Collider*> FindColliders(const engine::Vector3& point);

  // The centre of the push: 2 units ahead of the bomb along its forward axis and 2 below.
  engine::Vector3 BlastCentre() const;
  bool HasExploded() const { return _exploded; }
  // The sound for a blast `distance` from the listener.
  const AudioClipVolumePair& SoundAt(float distance) const;
  // Distance from the bomb to the main camera; negative when there is no main camera.
  float ListenerDistance() const;
  const std::vector<engine::Ref<BombRadiusIncreaser>>& RadiusIncreasers() const { return _radiusIncreasers; }
  // What the last Explode reached: the bodies it hits or pushes.
  const std::vector<engine::Ref<engine::Collider>>& Colliders() const { return _colliders; }

  void Inject(engine::Injector& in) override;

  // Editor data set from code (tools, tests, benchmarks).
  void SetBuildingLayer(std::uint32_t mask) { _buildingLayer = mask; }
  void SetDetectRadius(float r) { _detectRadius = r; }
  float DetectRadius() const { return _detectRadius; }
  void SetExplosionForce(float f) { _explosionForce = f; }
  void SetExplosionRadius(float r) { _explosionRadius = r; }
  void SetDamage(float d) { _damage = d; }
  void SetSound(AudioClipVolumePair sound) { _sound = std::move(sound); }
  void SetFarSound(AudioClipVolumePair sound, float farDistance) {
    _farSound = std::move(sound);
    _farDistance = farDistance;
  }
  void SetHapticDistance(float distance) { _hapticDistance = distance; }

 private:
  engine::Routine Explosion();
  // The largest radius among the increasers on the colliders' own objects; false when none.
  bool TryGetNewRadius(const std::vector<engine::Collider*>& colliders, float& radius);

  std::uint32_t _buildingLayer = 0;
  float _detectRadius = 0;
  float _explosionForce = 0;
  float _explosionRadius = 0;
  float _damage = 999999.0f;
  AudioClipVolumePair _sound;
  AudioClipVolumePair _farSound;
  float _farDistance = 45.0f;
  float _hapticDistance = 20.0f;
  engine::Ref<AudioManager> _audioManager;

  std::vector<engine::Ref<engine::Collider>> _colliders;
  std::vector<engine::Ref<BaseDamagable>> _damagables;
  std::vector<engine::Ref<BombRadiusIncreaser>> _radiusIncreasers;
  bool _exploded = false;
};
