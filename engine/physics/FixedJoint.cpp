/*
 * Locks two bodies together with Bullet's fixed constraint; it adds no settings to those of Joint.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/assets/Registry.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

namespace engine {

SALVO_COMPONENT(FixedJoint) { t.Base<Joint>(); }

namespace {
// Unchecked cast: the pointer must be to a btTransform.
const btTransform& Frame(const void* p) { return *static_cast<const btTransform*>(p); }
}  // namespace

std::unique_ptr<btTypedConstraint> FixedJoint::Make(btRigidBody& a, btRigidBody* b, const void* fa,
                                                     const void* fb) const {
  // Without a second body, `a` is held to Bullet's fixed body.
  return std::make_unique<btFixedConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), Frame(fa), Frame(fb));
}

}  // namespace engine
