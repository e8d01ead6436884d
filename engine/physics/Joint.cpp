/*
 * Keeps a joint's settings and the world-space frame they describe. Enabling takes the frame from
 * the current transforms and registers the joint; later changes take it again and mark the joint
 * for the world. Subclasses supply the constraint itself through Make.
 */
#include "engine/physics/Joint.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtx/quaternion.hpp>

namespace engine {

using detail::ToBt;

SALVO_COMPONENT(Joint) {
  t.Field("connectedBody", &Joint::connected_);
  t.Field("anchor", &Joint::anchor_);
  t.Field("axis", &Joint::axis_);
  t.Field("enableCollision", &Joint::enableCollision_);
}

Joint::Joint() = default;

Joint::Joint(const Joint&) = default;

Joint::~Joint() {
  if (world_) world_->Unregister(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connected_ = body;
  Changed();
}
void Joint::SetAnchor(const Vector3& a) {
  anchor_ = a;
  Changed();
}
void Joint::SetAxis(const Vector3& a) {
  axis_ = a;
  Changed();
}
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

void Joint::TakeFrame() {
  const Transform& t = GetTransform();
  framePosition_ = t.TransformPoint(anchor_);
  const Vector3 axis = math::Normalized(axis_);
  // Turn the frame's x axis onto the joint axis (in the object's space), then into the world.
  Quaternion local(1, 0, 0, 0);
  // A normalised axis has length 1, or 0 if none was given, and 0.5 tells them apart. A zero axis
  // keeps the identity, so the frame's x stays the object's x.
  if (glm::length(axis) > 0.5f) local = glm::rotation(math::Right, axis);
  frameRotation_ = glm::normalize(t.Rotation() * local);
  poseA_ = {t.Position(), t.Rotation()};
  if (Rigidbody* b = connected_.Get()) poseB_ = {b->GetTransform().Position(), b->GetTransform().Rotation()};
}

void Joint::Changed() {
  // Changes made while disabled are only stored; OnEnable takes a fresh frame anyway.
  if (!world_ || !IsActiveAndEnabled()) return;
  TakeFrame();
  world_->MarkJoint(*this);
}

void Joint::OnEnable() {
  world_ = &GetEngine().GetModule<PhysicsWorld>();
  // The frame comes first, so that the world never registers a joint with a stale one.
  TakeFrame();
  world_->Register(*this);
}

void Joint::OnDisable() {
  if (world_) world_->Unregister(*this);
}

}  // namespace engine
