/*
 * Forwards static calls to the PhysicsWorld that World() returns, so callers need not hold a world
 * themselves. Each call fetches the world anew and the class keeps no state of its own. The
 * settings, ignore rules and queries therefore belong to that world and not to this class. What is
 * added here is the default arguments of the queries and a ray cast that needs no hit record.
 */
#pragma once
// Shorthands for the physics world of the current engine.

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

#include <limits>
#include <vector>

namespace engine {

// A forward declaration is enough, as colliders are only passed on by reference or pointer here.
class Collider;

class Physics {
 public:
  static PhysicsWorld& World();

  static Vector3 Gravity() { return World().Gravity(); }
  static void SetGravity(const Vector3& g) { World().SetGravity(g); }
  static bool QueriesHitTriggers() { return World().QueriesHitTriggers(); }
  static void SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
  }
  static bool GetIgnoreLayerCollision(int layerA, int layerB) { return World().GetIgnoreLayerCollision(layerA, layerB); }
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true) { World().IgnoreCollision(a, b, ignore); }
  static bool GetIgnoreCollision(const Collider& a, const Collider& b) { return World().GetIgnoreCollision(a, b); }

  // The default mask is 0xFFFFFFFB: every bit but bit 2, so layer 2 must be asked for explicitly.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    // The world's query needs somewhere to write, so the hit is filled in and dropped.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  // Unlike the ray casts, this defaults to all 32 layers, layer 2 included.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              std::uint32_t layerMask = LayerMask::Everything,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return World().OverlapSphere(center, radius, layerMask, triggers);
  }
};

}  // namespace engine
