#pragma once
// A ball joint whose swing is held inside a cone about the joint's axis and whose twist about
// that axis is limited (all limits in degrees, half angles: a twist limit of 20 allows -20..20).

#include "engine/assets/Reflect.h"
#include "engine/physics/Joint.h"

namespace engine {

class ConeJoint final : public Joint {
  SALVO_REFLECT(ConeJoint);
 public:
  ConeJoint() = default;
  ConeJoint(const ConeJoint&) = default;
  float SwingLimit1() const { return swing1_; }
  float SwingLimit2() const { return swing2_; }
  float TwistLimit() const { return twist_; }
  void SetSwingLimits(float swing1Degrees, float swing2Degrees);
  void SetTwistLimit(float degrees);

 private:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                          const void* frameB) const override;
  float swing1_ = 45.0f;
  float swing2_ = 45.0f;
  float twist_ = 20.0f;
};

}  // namespace engine
