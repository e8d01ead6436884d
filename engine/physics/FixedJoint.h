#pragma once
// Holds the two bodies in the relative pose they had when the joint was made.

#include "engine/assets/Reflect.h"
#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint final : public Joint {
  SALVO_REFLECT(FixedJoint);
 public:
  FixedJoint() = default;
  FixedJoint(const FixedJoint&) = default;

 private:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                          const void* frameB) const override;
};

}  // namespace engine
