#pragma once
// The physics module: one Bullet dynamics world for every open scene, stepped once per fixed
// step of the frame loop.
//
// One step (OnPhysicsStep, after the components' OnPhysicsStep calls):
//   1. pending changes of bodies, colliders and joints are applied
//   2. kinematic bodies and moved static colliders take their pose from their transform; a
//      dynamic body whose transform was set from outside is moved there; gathered forces apply
//   3. the simulation advances by dt
//   4. awake dynamic bodies write their pose into their transform
//   5. contact begin events are delivered, ordered by the pair of colliders (oldest first)
// See docs/physics.md for the contact rules.

#include "engine/core/Module.h"
#include "engine/math/Math.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <limits>
#include <span>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btPersistentManifold;

namespace engine {

class Engine;
class Rigidbody;
class Collider;
class Joint;
namespace detail {
struct BodyState;
struct ColliderState;
struct WorldState;
}  // namespace detail

class PhysicsWorld final : public Module {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void OnPhysicsStep(float dt) override;
  // With nothing left in the world (a scene change), Bullet's world starts afresh: its
  // broadphase tree, pair cache and solver do not carry the history of the scenes before.
  void OnSceneOpening(Scene& scene) override;

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  // Whether queries that use the global setting hit trigger colliders (true by default).
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // Nearest hit along the segment from `origin` along `direction` (normalised here) of length
  // `maxDistance` (an infinite one is taken as 100 km).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               std::uint32_t layerMask = LayerMask::DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest hit on the first segment of the path points[0] -> points[1] -> ... that has one
  // (a segment of zero or no finite length is passed over), with pending changes applied once
  // for all the segments, not before each.
  bool RaycastPath(std::span<const Vector3> points, RaycastHit& hit,
                   std::uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider that touches or overlaps the sphere, oldest collider first.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                       std::uint32_t layerMask = LayerMask::Everything,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Which layers meet: two colliders touch (and report contacts) only when their layers collide
  // and no IgnoreCollision stands between them. Every pair of layers collides by default.
  // Changing the matrix puts every collider back into the simulation at the next step. A
  // collider's layer is read when it enters the simulation (re-enable it after SetLayer).
  // Ray casts and overlaps go by their layer mask only.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // The layers that `layer` collides with.
  std::uint32_t CollisionMask(int layer) const;
  // Keeps two colliders from touching (or lets them again). Lasts while both stay enabled.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  // Whether the two may touch under the matrix and the ignored pairs.
  bool MayTouch(const Collider& a, const Collider& b) const;

  // Applies every pending change to the simulation now (done before steps and queries).
  void Flush();

  btDiscreteDynamicsWorld& BulletWorld();
  // Wall-clock seconds spent in OnPhysicsStep since the module was made (for frame budgets).
  double StepSeconds() const { return stepSeconds_; }
  std::size_t BodyCount() const { return bodies_.size(); }
  std::size_t StaticColliderCount() const { return statics_.size(); }

 // Bullet's manifold hooks land here.
  void ManifoldChanged(const btPersistentManifold* manifold, bool started);

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;

  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Joint& joint);
  void Unregister(Joint& joint);
  void MarkBody(Rigidbody& body, bool rebuild);
  void MarkCollider(Collider& collider, bool rebuild);
  void MarkJoint(Joint& joint);
  // Joints are listed under the bodies they join, so that a body entering or leaving the
  // simulation finds its own joints without looking at the others.
  void IndexJoint(Joint& joint);
  void UnindexJoint(Joint& joint);
  void MarkJointsOf(const Rigidbody& body, bool destroyBuilt);
  // Brings one body up to date now.
  void Refresh(Rigidbody& body);
  void QueueForces(Rigidbody& body);

  void AttachCollider(Collider& c);
  void DetachCollider(Collider& c);
  void RebuildBody(Rigidbody& body);
  // Several bodies leaving Bullet in one flush: their pairs are found in one pass rather than
  // Bullet's two passes over every pair for each body (PhysicsBodies.cpp).
  void BeginLeaving(const std::vector<Rigidbody*>& bodies);
  void EndLeaving();
  void NoteLeavingPairs(int from);
  void TakeOut(detail::BodyState& body);
  // Many bodies entering Bullet in one flush: their broadphase tree is built in one pass and
  // their pairs found in one pass after the last one, rather than one insertion and one search
  // each (PhysicsBodies.cpp).
  void BeginEntering(const std::vector<Rigidbody*>& bodies);
  void SetLeafAside();
  void EndEntering();
  void RebuildStatic(Collider& c);
  void RebuildJoint(Joint& j);
  void DestroyConstraint(Joint& j);
  void PreStep();
  void WriteBack();
  // Kinematic bodies that Bullet moves each step (they took a pose, entered the simulation or
  // were woken) are listed; one that stood still through a whole step is put to sleep.
  void ListAwake(Rigidbody& body);
  void UnlistAwake(Rigidbody& body);
  void SettleHeld();
  // Held objects (kinematic bodies, static colliders) never meet each other in Bullet: their
  // pairs are tested here when one of them entered the simulation or took a pose.
  void Changed(Rigidbody& body);
  void Changed(Collider& staticCollider);
  void UnlistChanged(Rigidbody& body);
  void UnlistChanged(Collider& staticCollider);
  void TouchHeld();
  void TestHeld(const btCollisionObject* object);
  void ReleaseHeld(std::uint32_t serial);
  void CollectContacts();
  void SweepTriggers();
  void DeliverContacts();
  // Raycast on the world as it stands (no flush).
  bool CastRay(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask, QueryTriggerInteraction triggers);
  Collider* Resolve(const btCollisionObject* object, int childIndex) const;
  bool Accepts(const Collider* c, std::uint32_t mask, bool hitTriggers) const;
  void RequeueAll();
  void ForgetIgnores(Collider& c);

  Engine& engine_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers_ = true;
  float fixedStep_ = 0.02f;
  std::uint32_t nextSerial_ = 1;
  std::unique_ptr<detail::WorldState> w_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Rigidbody*> nested_;  // bodies below another body, parents first
  std::vector<Collider*> statics_;
  std::vector<Joint*> joints_;
  std::unordered_map<const Rigidbody*, std::vector<Joint*>> jointsOf_;
  std::vector<Rigidbody*> dirtyBodies_;
  std::vector<Collider*> dirtyStatics_;
  std::vector<Joint*> dirtyJoints_;
  std::vector<Rigidbody*> forced_;  // with forces for the next step
  std::uint32_t layerMatrix_[32];
  std::unordered_set<std::uint64_t> ignoredPairs_;  // serial pairs, the smaller serial high
  std::uint64_t seenVersion_ = 0;
  // Each Bullet object carries the layer bits of its colliders (user index 3) for the sphere
  // query's first cut; refreshed after rebuilds and layer changes.
  void RefreshLayerBits();
  bool layerBitsStale_ = true;
  std::uint64_t seenLayerChanges_ = 0;
  bool nestedDirty_ = false;
  bool delivering_ = false;
  double stepSeconds_ = 0;
  // The list of objects without contact response (triggers) for the trigger sweep is made
  // again after objects came or went.
  bool triggersStale_ = true;
};

}  // namespace engine
