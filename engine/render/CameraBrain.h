#pragma once
// The brain sits on the main camera's object and gives that camera the pose of the live
// virtual camera: the highest-priority active one (ties: the one activated last). When the
// live camera changes, the camera blends from where it was to the new one over BlendTime
// seconds of game time (eased in and out); a blend time of 0 cuts. With no active virtual
// camera the camera stays where it is. Runs after every OnAfterFrame call.

#include "engine/assets/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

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

  float blendTime_ = 1.0f;
  Ref<VirtualCamera> live_;
  bool hadLive_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0;
  Pose from_;
};

}  // namespace engine
