#pragma once
// Bullet-side state of bodies, colliders and the world; included by the physics sources only.
// The world's own state (WorldState) is shared by its sources: PhysicsWorld.cpp (the step and
// the pose sync), PhysicsBodies.cpp, PhysicsContacts.cpp, PhysicsQueries.cpp, PhysicsJoints.cpp.

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/physics/Collision.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Rigidbody;
class Collider;
class Transform;
class PhysicsWorld;

namespace detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
btTransform PoseOf(const Transform& t);

// Kind of owner stored in btCollisionObject::getUserIndex().
enum OwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerStatic = 2 };

// Broadphase groups: which kinds of objects can ever need a contact. Dynamic bodies meet
// everything; kinematic and static solids meet no other kinematic or static solid (no event
// could come of it); triggers meet whatever they could report.
enum FilterGroup : int {
  kGroupDynamic = 1 << 6,
  kGroupKinematic = 1 << 7,
  kGroupStatic = 1 << 8,
  kGroupKinematicTrigger = 1 << 9,
  kGroupStaticTrigger = 1 << 10,
};
// Held objects (kinematic bodies and static colliders): two of them never pair in Bullet.
constexpr int kHeldGroups = kGroupKinematic | kGroupStatic | kGroupKinematicTrigger | kGroupStaticTrigger;
inline int MaskFor(int group) {
  switch (group) {
    case kGroupKinematic: return kGroupDynamic | kGroupKinematicTrigger | kGroupStaticTrigger;
    case kGroupStatic: return kGroupDynamic | kGroupKinematicTrigger;
    case kGroupKinematicTrigger:
      return kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupKinematicTrigger | kGroupStaticTrigger;
    case kGroupStaticTrigger: return kGroupDynamic | kGroupKinematic | kGroupKinematicTrigger;
    default: return -1;
  }
}

struct BodyState;

// Receives the pose of an awake dynamic body after each step.
struct BodyMotion final : btMotionState {
  BodyState* state = nullptr;
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  Transform* transform = nullptr;  // the owner's
  BodyMotion motion;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<Collider*> colliders;       // attached, oldest first
  std::vector<Collider*> shapeColliders;  // the colliders in the simulated shape; compound child order
  std::size_t index = 0;  // in the world's list of bodies
  bool inWorld = false;
  bool dirty = false;    // queued in the world's list
  bool rebuild = false;  // must leave and re-enter the simulation
  bool moved = false;    // wrote its pose this step
  bool forced = false;   // queued with forces for the next step
  bool nested = false;   // below another body
  int depth = 0;
  bool dynamic = false;  // as simulated now
  bool trigger = false;  // every collider is a trigger
  bool awakeHeld = false;  // kinematic and listed among the awake ones (see PhysicsWorld::SettleHeld)
  std::size_t awakeIndex = 0;
  std::uint64_t changedStep = 0;  // the step for which it last entered the simulation or took a pose
  bool changedListed = false;     // in the world's list of changed held objects
  std::size_t changedIndex = 0;
  float ccdRadius = 0;
  std::uint64_t syncedVersion = 0;
  Vector3 syncedScale{1.0f};
  btVector3 prevVelocity{0, 0, 0};
  btTransform prevPose = btTransform::getIdentity();
  // Leaving Bullet in this flush along with others (see PhysicsWorld::BeginLeaving): where its
  // pairs stand in Bullet's pair array, lowest first.
  bool leaving = false;
  std::vector<int> pairSlots;
};

struct ColliderState {
  Collider* owner = nullptr;
  std::uint32_t serial = 0;
  Rigidbody* body = nullptr;  // attached body, null when static
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders only
  std::vector<std::uint32_t> ignored;  // serials of the colliders this one ignores
  std::ptrdiff_t staticIndex = -1;      // in the world's list of static colliders, -1 when not there
  bool inWorld = false;
  bool dirty = false;
  bool shapeDirty = true;
  std::uint64_t changedStep = 0;  // the step for which it last entered the simulation or took a pose
  bool changedListed = false;     // in the world's list of changed held objects
  std::size_t changedIndex = 0;
  std::uint64_t syncedVersion = 0;
  Vector3 syncedScale{1.0f};
};

struct WorldState {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Contact bookkeeping (see CollectContacts). Bullet reports when a manifold gets its first
  // point and when it loses its last; only those changes are looked at after each step.
  struct ManifoldInfo {
    std::uint64_t key = 0;
    bool counted = false;   // part of a touching pair
    bool aIsBody0 = false;  // the key's older collider is on the manifold's body 0
    std::size_t pendingIndex = 0;
  };
  struct ManifoldEvent {
    const btPersistentManifold* manifold;
    bool started;
    std::uint64_t key;
    bool aIsBody0;
  };
  struct Pair {
    int count = 0;                // manifolds with points
    bool held = false;            // touching as two held objects (see TouchHeld)
    std::uint64_t keepUntil = 0;  // a swept hit keeps the pair for one more step
  };
  std::unordered_map<const btPersistentManifold*, ManifoldInfo> manifolds;
  std::vector<ManifoldEvent> events;
  std::vector<const btPersistentManifold*> pending;  // with points, surfaces not met yet
  std::unordered_map<std::uint64_t, Pair> pairs;    // touching pairs
  std::vector<std::uint64_t> maybeEnded;
  struct Swept {
    std::uint64_t key;
    Collider* a;
    Collider* b;
  };
  std::vector<Swept> swept;
  std::uint64_t stepIndex = 0;
  struct Begin {
    bool trigger;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vector3 velocityA{0.0f}, velocityB{0.0f};
    std::vector<ContactPoint> points;  // as seen from a
    Vector3 impulseOnA{0.0f};
  };
  std::vector<Begin> begins;
  std::vector<Rigidbody*> fast;  // bodies that may sweep through triggers this step
  // The step that the next stepSimulation runs; what changes before it (or during the previous
  // step's contact delivery) is stamped with it.
  std::uint64_t stepSerial = 1;
  std::vector<Rigidbody*> awakeHeld;  // kinematic bodies Bullet still moves (see SettleHeld)
  // Held objects (kinematic bodies, static colliders) that entered the simulation or took a
  // pose for the coming step; their pairs with other held objects are tested before it.
  std::vector<Rigidbody*> changedBodies;
  std::vector<Collider*> changedStatics;
  // Touching held pairs by collider serial (each pair under both of its serials).
  std::unordered_map<std::uint32_t, std::vector<std::uint64_t>> heldPairsOf;
  struct HeldBegin {
    std::uint64_t key;
    Collider* a;  // the older collider
    Collider* b;
  };
  std::vector<HeldBegin> heldBegins;  // found before the step, delivered after it
  // Working lists of the held pair tests, kept for their capacity.
  struct HeldNear {
    Collider* mine;
    Collider* other;
    btScalar distance;
  };
  std::vector<const btCollisionObject*> heldObjects, heldCandidates;
  std::vector<HeldNear> heldNear;
  std::vector<std::uint64_t> heldTouching, heldApart;
  std::vector<btCollisionObject*> triggers;  // objects without contact response, for the sweep
  struct Found {
    std::uint32_t serial;
    Collider* collider;
  };
  std::vector<Found> found, foundSorted;  // the sphere query's hits, kept for their capacity
  std::vector<Collider*> foundBySerial;
  // Every registered collider at its serial (null once gone): the sphere query finds serials on
  // the Bullet objects and turns them into colliders here, in serial order, rather than reading
  // each object's own state.
  std::vector<Collider*> colliderBySerial;
  std::vector<std::pair<const btCollisionObject*, int>> sweepHits;
  // The bodies leaving Bullet together in this flush, and the empty pair cache Bullet is given
  // while it takes out one whose pairs are already gone.
  std::vector<BodyState*> leaving;
  btNullPairCache noPairs;
  // Many bodies entering Bullet in one flush (see PhysicsWorld::BeginEntering): the broadphase
  // tree set aside meanwhile, and the new bodies' leaves.
  bool entering = false;
  btDbvtNode* treeAside = nullptr;
  int treeAsideLeaves = 0;
  std::vector<btDbvtNode*> enteringLeaves;
};

// Removes item `i` by moving the last one into its place; `setIndex` tells the moved one.
template <class T, class F>
void SwapRemove(std::vector<T*>& v, std::size_t i, F&& setIndex) {
  if (i + 1 != v.size()) {
    v[i] = v.back();
    setIndex(*v[i], i);
  }
  v.pop_back();
}

template <class T>
void EraseValue(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

// Bullet's global contact and compound-pair hooks, pointed at one world (PhysicsContacts.cpp).
void InstallContactHooks(PhysicsWorld& world, btDiscreteDynamicsWorld& bullet);
void RemoveContactHooks(PhysicsWorld& world);

}  // namespace detail
}  // namespace engine
