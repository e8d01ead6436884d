#pragma once
// The brain sits on the main camera's object and gives that camera the pose of the live
// virtual camera: the highest-priority active one (ties: the one activated last). When the
// live camera changes, the camera blends from where it was to the new one over BlendTime
// seconds of game time (eased in and out); a blend time of 0 cuts. With no active virtual
// camera the camera stays where it is. Runs after every OnAfterFrame call.
//
// A view offset (SetViewOffset) moves the view on top of that, in the camera's own axes: the
// brain adds it after posing the camera each frame and takes it off again before the next
// pose, so it never builds up and never leaks into a blend. A shake component sets it every
// frame while it shakes (from OnFrame, a routine or OnAfterFrame) and clears it at the end.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

class VirtualCamera;

class CameraBrain : public Component {
  SALVO_REFLECT(CameraBrain);

 public:
  float BlendTime() const { return blendTime_; }
  void SetBlendTime(float seconds) { blendTime_ = seconds; }

  VirtualCamera* LiveCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }

  // Raised with the new and the previous live camera (either may be null) when the live one changes.
  Event<VirtualCamera*, VirtualCamera*> onCameraActivated;

  // Offset of the view from the pose the brain gives the camera: a position in the camera's
  // own axes and a turn after its rotation. Stays until changed; ClearViewOffset removes it.
  void SetViewOffset(const Vector3& position, const Quaternion& rotation = Quaternion(1, 0, 0, 0));
  void ClearViewOffset() { SetViewOffset(Vector3(0.0f)); }
  const Vector3& ViewOffsetPosition() const { return offsetPosition_; }
  const Quaternion& ViewOffsetRotation() const { return offsetRotation_; }

  // Picks the live camera and moves the main camera; called by the render system each frame.
  void UpdateBrain(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    float fov = 60;
  };
  Pose Current() const;
  void Apply(const Pose& p);
  void UpdateLive(float dt);
  void RemoveOffset();
  void AddOffset();

  float blendTime_ = 1.0f;
  Ref<VirtualCamera> live_;
  bool hadLive_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0;
  Pose from_;
  Vector3 offsetPosition_{0.0f};
  Quaternion offsetRotation_{1, 0, 0, 0};
  // While an offset is on the transform: the pose under it and the transform's version after it.
  bool offsetOn_ = false;
  Vector3 basePosition_{0.0f};
  Quaternion baseRotation_{1, 0, 0, 0};
  std::uint64_t offsetVersion_ = 0;
};

}  // namespace engine
