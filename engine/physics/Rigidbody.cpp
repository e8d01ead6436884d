#include "engine/physics/Rigidbody.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

namespace engine {

using detail::FromBt;
using detail::ToBt;

SALVO_COMPONENT(Rigidbody) {
  t.Field("mass", &Rigidbody::mass_);
  t.Field("drag", &Rigidbody::drag_);
  t.Field("angularDrag", &Rigidbody::angularDrag_);
  t.Field("isKinematic", &Rigidbody::kinematic_);
  t.Field("useGravity", &Rigidbody::useGravity_);
  t.Field("constraints", &Rigidbody::constraints_);
  t.Field("continuousCollision", &Rigidbody::continuous_);
}

Rigidbody::Rigidbody() = default;

Rigidbody::Rigidbody(const Rigidbody&) = default;

Rigidbody::~Rigidbody() {
  // The world lists bodies by raw pointer, so one destroyed while still registered has to be taken
  // out first.
  if (state_ && world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
  world_ = &GetEngine().GetModule<PhysicsWorld>();
  world_->Register(*this);
}

void Rigidbody::OnDisable() {
  if (world_ && state_) world_->Unregister(*this);
}

void Rigidbody::Changed(bool rebuild) {
  if (state_) world_->MarkBody(*this, rebuild);
}

void Rigidbody::SetMass(float mass) {
  // The floor keeps f / mass_ in AddForce finite: SetMass(0) stores 1e-7.
  mass_ = std::max(mass, 1e-7f);
  Changed(false);
}
void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(0.0f, drag);
  Changed(false);
}
void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  Changed(false);
}
void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  Changed(true);
}
void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  Changed(false);
}
void Rigidbody::SetConstraints(std::uint32_t constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  Changed(false);
}
void Rigidbody::SetContinuousCollision(bool on) {
  if (continuous_ == on) return;
  continuous_ = on;
  Changed(true);
}

Vector3 Rigidbody::Velocity() const {
  if (!state_) return Vector3(0.0f);
  // Reading may rebuild a dirty body, hence the cast in a const method.
  world_->Refresh(const_cast<Rigidbody&>(*this));
  return FromBt(state_->rb->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!state_) return;
  world_->Refresh(*this);
  // Tested only after Refresh, so that a kinematic switch still pending counts.
  if (!state_->dynamic) return;
  // The factor works per world axis: an axis with factor 0 takes none of the given velocity.
  state_->rb->setLinearVelocity(ToBt(v) * state_->rb->getLinearFactor());
  state_->rb->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
  if (!state_) return Vector3(0.0f);
  world_->Refresh(const_cast<Rigidbody&>(*this));
  return FromBt(state_->rb->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!state_) return;
  world_->Refresh(*this);
  if (!state_->dynamic) return;
  state_->rb->setAngularVelocity(ToBt(w) * state_->rb->getAngularFactor());
  state_->rb->activate(true);
}

Vector3 Rigidbody::Position() const {
  if (!state_) return GetTransform().Position();
  world_->Refresh(const_cast<Rigidbody&>(*this));
  return FromBt(state_->rb->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::Rotation() const {
  if (!state_) return GetTransform().Rotation();
  world_->Refresh(const_cast<Rigidbody&>(*this));
  return FromBt(state_->rb->getWorldTransform().getRotation());
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  if (!state_) return;
  // The first two modes only add up and are queued below; PreStep drops them if the body is not
  // dynamic by then. The other two return early and never queue.
  switch (mode) {
    case ForceMode::Force: pendingForce_ += f; break;
    case ForceMode::Acceleration: pendingAcceleration_ += f; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      world_->Refresh(*this);
      if (!state_->dynamic) return;
      // With mass 2, an impulse of 10 adds 5 m/s, a velocity change of 10 adds 10.
      const Vector3 dv = mode == ForceMode::Impulse ? f / mass_ : f;
      btRigidBody& rb = *state_->rb;
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(dv) * rb.getLinearFactor());
      rb.activate(true);
      return;
    }
  }
  world_->QueueForces(*this);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (!state_) return;
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += t; break;
    case ForceMode::Acceleration: pendingAngularAcceleration_ += t; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      world_->Refresh(*this);
      if (!state_->dynamic) return;
      btRigidBody& rb = *state_->rb;
      // The inverse inertia tensor stands in for 1 / mass, so the same impulse can turn the body
      // differently about different axes.
      const btVector3 dw = mode == ForceMode::Impulse ? rb.getInvInertiaTensorWorld() * ToBt(t) : ToBt(t);
      rb.setAngularVelocity(rb.getAngularVelocity() + dw * rb.getAngularFactor());
      rb.activate(true);
      return;
    }
  }
  world_->QueueForces(*this);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!state_) return;
  world_->Refresh(*this);
  if (!state_->dynamic) return;
  const Vector3 centre = Position();
  // Distance from the blast to the nearest point of the body's colliders.
  float d = std::numeric_limits<float>::infinity();
  for (Collider* c : state_->colliders) d = std::min(d, glm::length(c->ClosestPoint(position) - position));
  // Without colliders d would stay infinite and fail any radius test, so the centre is measured
  // instead.
  if (state_->colliders.empty()) d = glm::length(centre - position);
  if (radius > 0 && d > radius) return;
  // Linear falloff: radius 10 and d 4 give 0.6, and the edge gives 0. A radius of zero or less
  // means full force at any distance.
  const float scale = radius > 0 ? 1.0f - d / radius : 1.0f;
  // Lowering the origin tilts only the push upwards; d above still uses the real position.
  const Vector3 from = position - math::Up * upwardsModifier;
  Vector3 dir = centre - from;
  const float len = glm::length(dir);
  // A centre practically on the origin has no usable direction, so the push goes straight up.
  dir = len > 1e-6f ? dir / len : math::Up;
  AddForce(dir * (force * scale), mode);
}

bool Rigidbody::IsSleeping() const {
  if (!state_) return false;
  world_->Refresh(const_cast<Rigidbody&>(*this));
  return state_->inWorld && !state_->rb->isActive();
}

Rigidbody::Motion Rigidbody::MotionAsItStands() const {
  if (!state_) return {};
  const btRigidBody& rb = *state_->rb;
  return {FromBt(rb.getLinearVelocity()), FromBt(rb.getAngularVelocity()), state_->inWorld && !rb.isActive()};
}

void Rigidbody::WakeUp() {
  if (!state_) return;
  world_->Refresh(*this);
  state_->rb->activate(true);
  // Listing affects only non-dynamic bodies: SettleHeld goes through that list to put them back to
  // sleep after a step without a new pose.
  world_->ListAwake(*this);
}

}  // namespace engine
