// The world itself: set-up, applying pending changes, and the step with the pose sync on
// either side of it. Bodies and flags: PhysicsBodies.cpp; contacts and which colliders meet:
// PhysicsContacts.cpp; queries: PhysicsQueries.cpp; joints: PhysicsJoints.cpp.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;
using detail::PoseOf;

namespace detail {

btTransform PoseOf(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

void BodyMotion::setWorldTransform(const btTransform& t) {
  pose = t;
  state->moved = true;
  if (state->nested) return;  // written parents first after the step
  Transform& tr = *state->transform;
  tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
  state->syncedVersion = tr.Version();
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), w_(std::make_unique<detail::WorldState>()) {
  w_->world.setGravity(ToBt(gravity_));
  detail::InstallContactHooks(*this, w_->world);
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), LayerMask::Everything);
  fixedStep_ = engine.GetTime().fixedDeltaTime;
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the module goes; cut any that remain loose.
  for (Joint* j : std::vector<Joint*>(joints_)) Unregister(*j);
  for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) Unregister(*b);
  for (Collider* c : std::vector<Collider*>(statics_)) Unregister(*c);
  detail::RemoveContactHooks(*this);
}

void PhysicsWorld::OnSceneOpening(Scene&) {
  if (!bodies_.empty() || !statics_.empty() || !joints_.empty()) return;
  detail::RemoveContactHooks(*this);
  w_ = std::make_unique<detail::WorldState>();
  w_->world.setGravity(ToBt(gravity_));
  detail::InstallContactHooks(*this, w_->world);
  nextSerial_ = 1;
  nested_.clear();
  dirtyBodies_.clear();
  dirtyStatics_.clear();
  dirtyJoints_.clear();
  forced_.clear();
  jointsOf_.clear();
  ignoredPairs_.clear();
  layerBitsStale_ = true;
  triggersStale_ = true;
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() { return w_->world; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  w_->world.setGravity(ToBt(g));
  for (Rigidbody* b : bodies_)
    if (b->state_->dynamic && b->useGravity_) b->state_->rb->activate(true);
}

// --- applying changes ------------------------------------------------------------------------------

void PhysicsWorld::Refresh(Rigidbody& b) {
  if (b.state_ && b.state_->dirty) {
    RebuildBody(b);
    if (!dirtyJoints_.empty()) Flush();
  }
}

void PhysicsWorld::Flush() {
  if (nestedDirty_) {
    nestedDirty_ = false;
    nested_.clear();
    for (Rigidbody* b : bodies_) {
      BodyState& s = *b->state_;
      s.nested = false;
      s.depth = 0;
      for (SceneObject* o = b->GetSceneObject().Parent(); o; o = o->Parent()) {
        ++s.depth;
        if (o->GetComponent<Rigidbody>()) s.nested = true;
      }
      if (s.nested) nested_.push_back(b);
    }
    std::stable_sort(nested_.begin(), nested_.end(),
                     [](Rigidbody* x, Rigidbody* y) { return x->state_->depth < y->state_->depth; });
  }
  if (!dirtyStatics_.empty() || !dirtyBodies_.empty()) layerBitsStale_ = triggersStale_ = true;
  while (!dirtyStatics_.empty() || !dirtyBodies_.empty()) {
    auto statics = std::move(dirtyStatics_);
    dirtyStatics_.clear();
    for (Collider* c : statics) RebuildStatic(*c);
    auto bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    BeginLeaving(bodies);
    BeginEntering(bodies);
    for (Rigidbody* b : bodies) RebuildBody(*b);
    EndLeaving();
    EndEntering();
  }
  auto joints = std::move(dirtyJoints_);
  dirtyJoints_.clear();
  for (Joint* j : joints) {
    j->dirty_ = false;
    RebuildJoint(*j);
  }
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(float dt) {
  if (delivering_) return;
  const auto started = std::chrono::steady_clock::now();
  struct Clock {
    std::chrono::steady_clock::time_point started;
    double& total;
    ~Clock() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
  } clock{started, stepSeconds_};
  fixedStep_ = dt;
  Flush();
  PreStep();
  w_->world.stepSimulation(dt, 0, dt);
  SettleHeld();
  ++w_->stepSerial;  // whatever changes from here on is for the next step
  WriteBack();
  seenVersion_ = Transform::LatestVersion();
  CollectContacts();
  DeliverContacts();
}

void PhysicsWorld::PreStep() {
  const float dt = fixedStep_;
  w_->fast.clear();
  // Transforms set from outside since the last step: only looked for when any transform moved.
  if (Transform::LatestVersion() != seenVersion_) {
    for (Collider* c : statics_) {
      ColliderState& cs = *c->state_;
      const Transform& t = c->GetTransform();
      if (t.Version() == cs.syncedVersion) continue;
      if (glm::abs(t.LossyScale()) != cs.syncedScale) {
        RebuildStatic(*c);
        continue;
      }
      cs.object->setWorldTransform(ToBt(c->ShapePosition(), c->ShapeRotation()));
      if (cs.inWorld) w_->world.updateSingleAabb(cs.object.get());
      cs.syncedVersion = t.Version();
      Changed(*c);
    }
    bool rescaled = false;
    for (Rigidbody* b : bodies_) {
      BodyState& s = *b->state_;
      const Transform& t = *s.transform;
      if (t.Version() == s.syncedVersion) continue;
      if (glm::abs(t.LossyScale()) != s.syncedScale) {
        MarkBody(*b, true);
        rescaled = true;
        continue;
      }
      btRigidBody& rb = *s.rb;
      const btTransform pose = PoseOf(t);
      s.motion.pose = pose;
      rb.setWorldTransform(pose);
      if (s.dynamic) rb.setInterpolationWorldTransform(pose);
      rb.activate(true);
      s.syncedVersion = t.Version();
      Changed(*b);
      if (!s.dynamic) ListAwake(*b);
    }
    if (rescaled) Flush();
  }
  TouchHeld();
  // Forces gathered since the last step.
  for (Rigidbody* b : forced_) {
    BodyState& s = *b->state_;
    s.forced = false;
    btRigidBody& rb = *s.rb;
    if (s.dynamic) {
      rb.applyCentralForce(ToBt(b->pendingForce_ + b->pendingAcceleration_ * b->mass_));
      rb.setAngularVelocity(rb.getAngularVelocity() +
                            ToBt(b->pendingAngularAcceleration_ * dt) * rb.getAngularFactor());
      rb.applyTorque(ToBt(b->pendingTorque_));
      rb.activate(true);
    }
    b->pendingForce_ = b->pendingAcceleration_ = b->pendingTorque_ = b->pendingAngularAcceleration_ = Vector3(0.0f);
  }
  forced_.clear();
  // Velocities before the step (for contact reports) and the bodies fast enough to sweep.
  for (Rigidbody* b : bodies_) {
    BodyState& s = *b->state_;
    const btRigidBody& rb = *s.rb;
    if (!s.dynamic || !rb.isActive()) continue;
    s.prevVelocity = rb.getLinearVelocity();
    if (s.ccdRadius > 0 && s.prevVelocity.length2() * dt * dt > 0.25f * s.ccdRadius * s.ccdRadius) {
      s.prevPose = rb.getWorldTransform();
      w_->fast.push_back(b);
    }
  }
}

void PhysicsWorld::ListAwake(Rigidbody& b) {
  BodyState& s = *b.state_;
  if (s.awakeHeld || s.dynamic) return;
  s.awakeHeld = true;
  s.awakeIndex = w_->awakeHeld.size();
  w_->awakeHeld.push_back(&b);
}

void PhysicsWorld::UnlistAwake(Rigidbody& b) {
  BodyState& s = *b.state_;
  if (!s.awakeHeld) return;
  s.awakeHeld = false;
  detail::SwapRemove(w_->awakeHeld, s.awakeIndex, [](Rigidbody& moved, std::size_t i) { moved.state_->awakeIndex = i; });
}

void PhysicsWorld::SettleHeld() {
  // A kinematic body that took no new pose for this step has now been simulated standing still
  // (Bullet found it no velocity): it sleeps, so Bullet neither moves it nor looks at its pairs
  // with other held objects, until its transform changes or it is rebuilt or woken.
  auto& list = w_->awakeHeld;
  for (std::size_t i = 0; i < list.size();) {
    Rigidbody& b = *list[i];
    BodyState& s = *b.state_;
    if (s.inWorld && !s.dynamic && s.changedStep == w_->stepSerial) {
      ++i;
      continue;
    }
    if (s.inWorld && !s.dynamic) {
      btRigidBody& rb = *s.rb;
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      rb.setActivationState(ISLAND_SLEEPING);
    }
    UnlistAwake(b);  // the last entry moves to i
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : nested_) {
    BodyState& s = *b->state_;
    Transform& t = b->GetTransform();
    if (s.dynamic && (s.moved || t.Version() != s.syncedVersion)) {
      const btTransform& pose = s.rb->getWorldTransform();
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      s.syncedVersion = t.Version();
    }
    s.moved = false;
  }
}

}  // namespace engine
