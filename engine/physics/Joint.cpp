#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConeJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using detail::ToBt;

SALVO_COMPONENT(Joint) {
  t.Field("connectedBody", &Joint::connected_);
  t.Field("anchor", &Joint::anchor_);
  t.Field("axis", &Joint::axis_);
  t.Field("enableCollision", &Joint::enableCollision_);
}
SALVO_COMPONENT(HingeJoint) {
  t.Base<Joint>();
  t.Field("useLimits", &HingeJoint::useLimits_);
  t.Field("minAngle", &HingeJoint::min_);
  t.Field("maxAngle", &HingeJoint::max_);
}
SALVO_COMPONENT(ConeJoint) {
  t.Base<Joint>();
  t.Field("swing1Limit", &ConeJoint::swing1_);
  t.Field("swing2Limit", &ConeJoint::swing2_);
  t.Field("twistLimit", &ConeJoint::twist_);
}
SALVO_COMPONENT(FixedJoint) { t.Base<Joint>(); }

Joint::Joint() = default;

Joint::Joint(const Joint& o)
    : Component(o), connected_(o.connected_), anchor_(o.anchor_), axis_(o.axis_), enableCollision_(o.enableCollision_) {}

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
  if (glm::length(axis) > 0.5f) local = glm::rotation(math::Right, axis);
  frameRotation_ = glm::normalize(t.Rotation() * local);
  poseA_ = {t.Position(), t.Rotation()};
  if (Rigidbody* b = connected_.Get()) poseB_ = {b->GetTransform().Position(), b->GetTransform().Rotation()};
}

void Joint::Changed() {
  if (!world_ || !IsActiveAndEnabled()) return;
  TakeFrame();
  world_->MarkJoint(*this);
}

void Joint::OnEnable() {
  world_ = &GetEngine().GetModule<PhysicsWorld>();
  TakeFrame();
  world_->Register(*this);
}

void Joint::OnDisable() {
  if (world_) world_->Unregister(*this);
}

// --- kinds -------------------------------------------------------------------------------------------

namespace {
const btTransform& Frame(const void* p) { return *static_cast<const btTransform*>(p); }
// Hinge frames turn about their z axis; ours have the axis along x.
btTransform ToHinge(const btTransform& f) {
  return f * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0));
}
}  // namespace

void HingeJoint::SetUseLimits(bool on) {
  useLimits_ = on;
  Changed();
}
void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  min_ = minDegrees;
  max_ = maxDegrees;
  Changed();
}

float HingeJoint::Angle() const {
  auto* c = static_cast<btHingeConstraint*>(Constraint());
  return c ? c->getHingeAngle() * Rad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Make(btRigidBody& a, btRigidBody* b, const void* fa,
                                                     const void* fb) const {
  auto c = std::make_unique<btHingeConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), ToHinge(Frame(fa)),
                                               ToHinge(Frame(fb)));
  if (useLimits_) c->setLimit(min_ * Deg2Rad, max_ * Deg2Rad);
  return c;
}

void ConeJoint::SetSwingLimits(float s1, float s2) {
  swing1_ = s1;
  swing2_ = s2;
  Changed();
}
void ConeJoint::SetTwistLimit(float degrees) {
  twist_ = degrees;
  Changed();
}

std::unique_ptr<btTypedConstraint> ConeJoint::Make(btRigidBody& a, btRigidBody* b, const void* fa,
                                                    const void* fb) const {
  auto c = std::make_unique<btConeTwistConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), Frame(fa),
                                                   Frame(fb));
  c->setLimit(swing1_ * Deg2Rad, swing2_ * Deg2Rad, twist_ * Deg2Rad);
  return c;
}

std::unique_ptr<btTypedConstraint> FixedJoint::Make(btRigidBody& a, btRigidBody* b, const void* fa,
                                                     const void* fb) const {
  return std::make_unique<btFixedConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), Frame(fa), Frame(fb));
}

}  // namespace engine
