#pragma once
// A hinge: the bodies turn against each other about the joint's axis only, optionally within
// limits (degrees, the angle being 0 where the joint was made).

#include "engine/assets/Reflect.h"
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public Joint {
  SALVO_REFLECT(HingeJoint);
 public:
  HingeJoint() = default;
  HingeJoint(const HingeJoint&) = default;
  bool UseLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  float MinAngle() const { return min_; }
  float MaxAngle() const { return max_; }
  void SetLimits(float minDegrees, float maxDegrees);
  // Current angle in degrees (0 when the joint is not in the simulation).
  float Angle() const;

 private:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                          const void* frameB) const override;
  bool useLimits_ = false;
  float min_ = -45.0f;
  float max_ = 45.0f;
};

}  // namespace engine
