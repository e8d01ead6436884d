/*
 * Builds a Bullet hinge about the joint axis and reads its angle back. Angles are degrees here and
 * radians in Bullet, converted at each crossing.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/assets/Registry.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

SALVO_COMPONENT(HingeJoint) {
  t.Base<Joint>();
  t.Field("useLimits", &HingeJoint::useLimits_);
  t.Field("minAngle", &HingeJoint::min_);
  t.Field("maxAngle", &HingeJoint::max_);
}

namespace {
const btTransform& Frame(const void* p) { return *static_cast<const btTransform*>(p); }
// Hinge frames turn about their z axis; ours have the axis along x.
btTransform ToHinge(const btTransform& f) {
  // A quarter turn about y carries z onto x, so the hinge's z axis falls on the joint axis. Both
  // frames need the same turn, or the rest angle would shift.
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
  // The cast holds because Make builds nothing but btHingeConstraint.
  auto* c = static_cast<btHingeConstraint*>(Constraint());
  return c ? c->getHingeAngle() * Rad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Make(btRigidBody& a, btRigidBody* b, const void* fa,
                                                     const void* fb) const {
  auto c = std::make_unique<btHingeConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), ToHinge(Frame(fa)),
                                               ToHinge(Frame(fb)));
  // Without this call the hinge turns freely.
  if (useLimits_) c->setLimit(min_ * Deg2Rad, max_ * Deg2Rad);
  return c;
}

}  // namespace engine
