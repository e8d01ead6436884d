#pragma once
// What a contact handler receives, and the optional handler interfaces that components implement
// to hear about contacts. Handlers run after the physics step, outside the simulation: they may
// change flags, disable colliders, add forces and destroy objects.

#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
  Vector3 point{0.0f};      // world position, midway between the two surfaces
  Vector3 normal{0.0f};     // unit normal pointing from the other collider toward this one
  float separation = 0;     // negative while the surfaces overlap
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its body; null for a static collider
  Collider* thisCollider = nullptr;  // the collider of the receiving side
  std::vector<ContactPoint> contacts;
  Vector3 relativeVelocity{0.0f};    // velocity of the other side minus this side, before the step
  Vector3 impulse{0.0f};             // total impulse the solver applied to this side in the step
  SceneObject& GetSceneObject() const;  // the other collider's object
};

// The pointers in a Collision are valid for the duration of the call only.
class CollisionHandler {
 public:
  virtual ~CollisionHandler() = default;
  virtual void OnCollisionBegin(const Collision& collision) = 0;
};

class TriggerHandler {
 public:
  virtual ~TriggerHandler() = default;
  virtual void OnTriggerBegin(Collider& other) = 0;
};

}  // namespace engine
