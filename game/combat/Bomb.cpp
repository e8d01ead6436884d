#include "game/combat/Bomb.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/BombRadiusIncreaser.h"
#include "game/combat/BuildingSupport.h"
#include "game/combat/ExplosiveBarrel.h"
#include "toolkit/services/HapticsManager.h"

#include <algorithm>

SALVO_COMPONENT(Bomb) {
  t.Field("_buildingLayer", &Bomb::_buildingLayer);
  t.Field("_detectRadius", &Bomb::_detectRadius);
  t.Field("_explosionForce", &Bomb::_explosionForce);
  t.Field("_explosionRadius", &Bomb::_explosionRadius);
  t.Field("_damage", &Bomb::_damage);
  t.Field("_sound", &Bomb::_sound);
  t.Field("_farSound", &Bomb::_farSound);
  t.Field("_farDistance", &Bomb::_farDistance);
  t.Field("_hapticDistance", &Bomb::_hapticDistance);
}

void Bomb::Inject(engine::Injector& in) { in.Into(_audioManager); }

std::vector<engine::Collider*> Bomb::FindColliders(const engine::Vector3& point) {
  using engine::QueryTriggerInteraction;
  // This first search decides only whether increasers are in reach. With a detect radius of 4 and
  // increasers of 5 and 8 found, the second search uses 8 and its result replaces this one.
  // Increasers that only the wider search reaches are not consulted, so the radius cannot grow in
  // a chain.
  std::vector<engine::Collider*> colliders =
      engine::Physics::OverlapSphere(point, _detectRadius, _buildingLayer, QueryTriggerInteraction::Collide);
  float radius = 0;
  if (TryGetNewRadius(colliders, radius))
    colliders = engine::Physics::OverlapSphere(point, radius, _buildingLayer, QueryTriggerInteraction::Collide);
  return colliders;
}

bool Bomb::TryGetNewRadius(const std::vector<engine::Collider*>& colliders, float& radius) {
  _radiusIncreasers.clear();
  radius = 0;
  // A level has a few increasers and a blast reaches hundreds of colliders: look each collider's
  // object up among the live increasers' objects.
  std::vector<std::pair<const engine::SceneObject*, BombRadiusIncreaser*>> marked;
  // The list of all increasers also holds those that are not live or are about to be destroyed;
  // they must not widen a blast.
  for (BombRadiusIncreaser* increaser : BombRadiusIncreaser::All())
    if (increaser->GetSceneObject().IsLive() && !increaser->GetSceneObject().IsDestroyPending())
      marked.emplace_back(&increaser->GetSceneObject(), increaser);
  if (!marked.empty())
    for (engine::Collider* c : colliders) {
      const engine::SceneObject* object = &c->GetSceneObject();
      for (const auto& [o, increaser] : marked)
        if (o == object) {
          _radiusIncreasers.emplace_back(increaser);
          break;  // the object's first increaser, as a component look-up finds it
        }
    }
  if (_radiusIncreasers.empty()) return false;
  for (const auto& increaser : _radiusIncreasers) radius = std::max(radius, increaser->Radius());
  return true;
}

void Bomb::Explode() {
  _colliders.clear();
  const std::vector<engine::Collider*> found = FindColliders(GetTransform().Position());
  for (engine::Collider* c : found) {
    _colliders.emplace_back(c);
    BuildingSupport::Free(*c);
  }
  // What stood on the freed pieces comes down with them (freed, not pushed).
  BuildingSupport::ReleaseAfter(found);
  ExplosiveBarrel::IgniteReached(found);
  StartRoutine(Explosion());
}

// The shell stops at the surface it struck, so a centre at the shell itself would push loose
// bodies sideways along that surface. Two units ahead (into what was hit) and two below puts the
// centre under it: what lies level with the shell is thrown up and away, as a blast at the foot of
// a wall throws its rubble.
engine::Vector3 Bomb::BlastCentre() const {
  // A bomb pointing straight down pushes from 4 units below itself. With the centre this low,
  // bodies around the bomb are thrown upward as well as outward.
  return GetTransform().Position() + GetTransform().Forward() * 2.0f + engine::math::Down * 2.0f;
}

float Bomb::ListenerDistance() const {
  const engine::Camera* camera = engine::Camera::Main();
  // The negative value fails the `listener >= 0` test for haptics and, with `_farDistance` at 0 or
  // more, selects the near sound.
  if (!camera) return -1.0f;
  return engine::math::Distance(camera->GetTransform().Position(), GetTransform().Position());
}

const AudioClipVolumePair& Bomb::SoundAt(float distance) const {
  // The limit itself still counts as near: with 45, a blast at 45 plays `_sound` and one at 46
  // plays `_farSound`.
  return distance > _farDistance && _farSound.Clip ? _farSound : _sound;
}

engine::Routine Bomb::Explosion() {
  co_await engine::NextPhysicsStep();
  co_await engine::NextPhysicsStep();
  const float listener = ListenerDistance();
  const AudioClipVolumePair& sound = SoundAt(listener);
  // Panned to its side and quieter with its distance from the camera (the far clip, duller, past
  // _farDistance).
  if (_audioManager) _audioManager->PlayOneShotAt(sound.Clip.Shared(), sound.Volume, GetTransform().Position());
  if (listener >= 0 && listener <= _hapticDistance) HapticsManager::Activate(HapticKind::MediumImpact);
  _damagables.clear();
  const engine::Vector3 centre = BlastCentre();
  for (const auto& ref : _colliders) {
    engine::Collider* collider = ref.Get();
    if (!collider) continue;  // destroyed while the bodies were freed
    if (BaseDamagable* target = BaseDamagable::FindFrom(*collider)) {
      const bool hit = std::any_of(_damagables.begin(), _damagables.end(),
                                   [target](const engine::Ref<BaseDamagable>& d) { return d == target; });
      if (hit) continue;
      _damagables.emplace_back(target);
      target->Hit(_damage);
    } else if (engine::Rigidbody* body = collider->AttachedRigidbody()) {
      body->AddExplosionForce(_explosionForce, centre, _explosionRadius, 0.0f, engine::ForceMode::Force);
    }
  }
  _exploded = true;
  onExploded.Raise();
  GetEngine().Destroy(GetSceneObject());
}
