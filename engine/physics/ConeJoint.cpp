/*
 * Builds Bullet's cone-twist constraint from limits kept in degrees; the setters pass each change
 * on through Changed.
 */
#include "engine/physics/ConeJoint.h"

#include "engine/assets/Registry.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

SALVO_COMPONENT(ConeJoint) {
  t.Base<Joint>();
  t.Field("swing1Limit", &ConeJoint::swing1_);
  t.Field("swing2Limit", &ConeJoint::swing2_);
  t.Field("twistLimit", &ConeJoint::twist_);
}

namespace {
// The cast is unchecked, so the pointer must be to a btTransform.
const btTransform& Frame(const void* p) { return *static_cast<const btTransform*>(p); }
}  // namespace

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
  // Bullet twists about the frame's x axis, where the joint axis already lies, so the frames go in
  // unturned. Without a second body, its fixed body stands for the world.
  auto c = std::make_unique<btConeTwistConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), Frame(fa),
                                                   Frame(fb));
  c->setLimit(swing1_ * Deg2Rad, swing2_ * Deg2Rad, twist_ * Deg2Rad);
  return c;
}

}  // namespace engine
