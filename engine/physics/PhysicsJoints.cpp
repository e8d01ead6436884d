// Joints: the list of joints under each body they join, dirty flags, and building a joint's
// constraint once its bodies are in the simulation.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

using detail::EraseValue;
using detail::SwapRemove;
using detail::ToBt;

void PhysicsWorld::Register(Joint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  j.listIndex_ = joints_.size();
  joints_.push_back(&j);
  MarkJoint(j);
}

// Safe to call for a joint that was never registered: its constraint still goes, and the list work
// is skipped.
void PhysicsWorld::Unregister(Joint& j) {
  DestroyConstraint(j);
  if (!j.registered_) return;
  j.registered_ = false;
  // With four joints, removing index 1 moves the one at 3 into its place and sets that joint's
  // listIndex_ to 1.
  SwapRemove(joints_, j.listIndex_, [](Joint& moved, std::size_t i) { moved.listIndex_ = i; });
  UnindexJoint(j);
  if (j.dirty_) EraseValue(dirtyJoints_, &j);
  j.dirty_ = false;
}

namespace {
// Removes one entry per call, because a joint whose two sides name the same body is listed twice
// under it. An emptied list loses its map entry.
void Unlist(std::unordered_map<const Rigidbody*, std::vector<Joint*>>& index, const Rigidbody* body, Joint* j) {
  auto it = index.find(body);
  if (it == index.end()) return;
  auto& v = it->second;
  if (auto p = std::find(v.begin(), v.end(), j); p != v.end()) v.erase(p);
  if (v.empty()) index.erase(it);
}
}  // namespace

// Compares the joint's present bodies with those it was last listed under, and relists only the
// side that changed.
void PhysicsWorld::IndexJoint(Joint& j) {
  const Rigidbody* a = j.GetComponent<Rigidbody>();
  const Rigidbody* b = j.ConnectedBody();
  if (a != j.indexedA_) {
    if (j.indexedA_) Unlist(jointsOf_, j.indexedA_, &j);
    if (a) jointsOf_[a].push_back(&j);
    j.indexedA_ = a;
  }
  if (b != j.indexedB_) {
    if (j.indexedB_) Unlist(jointsOf_, j.indexedB_, &j);
    if (b) jointsOf_[b].push_back(&j);
    j.indexedB_ = b;
  }
}

void PhysicsWorld::UnindexJoint(Joint& j) {
  if (j.indexedA_) Unlist(jointsOf_, j.indexedA_, &j);
  if (j.indexedB_) Unlist(jointsOf_, j.indexedB_, &j);
  j.indexedA_ = j.indexedB_ = nullptr;
}

void PhysicsWorld::MarkJointsOf(const Rigidbody& b, bool destroyBuilt) {
  auto it = jointsOf_.find(&b);
  if (it == jointsOf_.end()) return;
  const std::vector<Joint*> list = it->second;  // marking may list a joint elsewhere
  for (Joint* j : list) {
    // The built bodies can differ from the listed ones, so a constraint is dropped only if it
    // really refers to this body.
    if (destroyBuilt && (j->builtA_ == &b || j->builtB_ == &b)) DestroyConstraint(*j);
    MarkJoint(*j);
  }
}

void PhysicsWorld::MarkJoint(Joint& j) {
  // Comes before the dirty test, so a joint already queued is still relisted when its bodies
  // change.
  if (j.registered_) IndexJoint(j);
  if (j.dirty_) return;
  j.dirty_ = true;
  dirtyJoints_.push_back(&j);
}

void PhysicsWorld::DestroyConstraint(Joint& j) {
  if (!j.constraint_) return;
  // The world keeps a raw pointer, so the constraint must leave it before being freed.
  w_->world.removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.builtA_ = j.builtB_ = nullptr;
}

void PhysicsWorld::RebuildJoint(Joint& j) {
  DestroyConstraint(j);
  if (!j.registered_) return;
  Rigidbody* a = j.GetComponent<Rigidbody>();
  Rigidbody* b = j.ConnectedBody();
  // A null b is allowed and ties a to the world, but a b outside the simulation prevents building.
  if (!a || !a->state_ || !a->state_->inWorld || (b && (!b->state_ || !b->state_->inWorld)) || a == b) return;
  if (!a->state_->dynamic && !(b && b->state_->dynamic)) return;  // nothing to hold
  // The joint frame was taken when the joint was set up; express it in both bodies' frames then.
  const btTransform frame = ToBt(j.framePosition_, j.frameRotation_);
  // With unrotated body a at (2,0,0) and the frame at (3,0,0), frameA's origin is (1,0,0). Without
  // b, frameB stays in world space.
  const btTransform frameA = ToBt(j.poseA_.first, j.poseA_.second).inverse() * frame;
  const btTransform frameB = b ? ToBt(j.poseB_.first, j.poseB_.second).inverse() * frame : frame;
  j.constraint_ = j.Make(*a->state_->rb, b ? b->state_->rb.get() : nullptr, &frameA, &frameB);
  if (!j.constraint_) return;
  // Bullet's flag disables collisions between the linked bodies, hence the negation.
  w_->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
  j.builtA_ = a;
  j.builtB_ = b;
  a->state_->rb->activate(true);
  ListAwake(*a);
  if (b) {
    b->state_->rb->activate(true);
    ListAwake(*b);
  }
}

}  // namespace engine
