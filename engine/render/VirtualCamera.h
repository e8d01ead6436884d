#pragma once
// A virtual camera: a pose the main camera can take. While its object is active and the
// component enabled it competes for the brain (CameraBrain): the highest priority wins, and
// among equals the one activated last.
//
// Each frame (after-frame phase, before the brain) it moves its own transform:
//   follow target set:  position -> target position + follow offset (in the target's own axes
//                       when followInTargetSpace, else in world axes), damped
//   look-at target set: rotation -> facing target position + look-at offset, damped
// A virtual camera whose targets are cleared stays where it is.
// Damping is the time (seconds) in which about 63% of the remaining way is made; 0 is instant.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

class VirtualCamera : public Component {
  SALVO_REFLECT(VirtualCamera);

 public:
  int Priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p; }

  Transform* Follow() const { return follow_.Get(); }
  void SetFollow(Transform* t) { follow_ = t; }
  Transform* LookAt() const { return lookAt_.Get(); }
  void SetLookAt(Transform* t) { lookAt_ = t; }

  Vector3 FollowOffset() const { return followOffset_; }
  void SetFollowOffset(const Vector3& o) { followOffset_ = o; }
  bool FollowInTargetSpace() const { return followInTargetSpace_; }
  void SetFollowInTargetSpace(bool on) { followInTargetSpace_ = on; }
  float FollowDamping() const { return followDamping_; }
  void SetFollowDamping(float seconds) { followDamping_ = seconds; }
  Vector3 LookAtOffset() const { return lookAtOffset_; }
  void SetLookAtOffset(const Vector3& o) { lookAtOffset_ = o; }
  float LookAtDamping() const { return lookAtDamping_; }
  void SetLookAtDamping(float seconds) { lookAtDamping_ = seconds; }

  // Vertical field of view the main camera takes while this camera is live.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  // Order of activation, for ties in priority.
  std::uint64_t ActivationOrder() const { return activation_; }

  // Moves the transform toward its targets (all the way when `snap`); called by the render
  // system each frame.
  void UpdatePose(float dt, bool snap = false);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int priority_ = 10;
  Ref<Transform> follow_;
  Ref<Transform> lookAt_;
  Vector3 followOffset_{0, 0, -10};
  bool followInTargetSpace_ = false;
  float followDamping_ = 0;
  Vector3 lookAtOffset_{0.0f};
  float lookAtDamping_ = 0;
  float fieldOfView_ = 60;
  std::uint64_t activation_ = 0;
};

}  // namespace engine
