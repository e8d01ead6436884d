#pragma once
// Shows that a control is held: while a finger is down on it, its object shrinks to
// `pressedScale` of its rest scale (quickly, in real time, so it also shows in a paused game),
// and springs back when the finger lifts, wherever it lifts. The rest scale is the one the
// object has when the component is enabled; disabling puts it back at once.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandlers.h"

namespace Brassworks::Utilities {

class PressFeedback : public engine::Component,
                      public engine::PointerPressHandler,
                      public engine::PointerReleaseHandler {
  SALVO_REFLECT(PressFeedback);

 public:
  void OnPointerPress(const engine::PointerEvent& e) override;
  void OnPointerRelease(const engine::PointerEvent& e) override;
  bool IsHeld() const { return held_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ScaleTo(const engine::Vector3& scale, float duration);

  float pressedScale = 0.86f;
  float pressDuration = 0.06f;
  float releaseDuration = 0.16f;

  engine::Vector3 rest_{1.0f};
  bool held_ = false;
  engine::TweenPtr tween_;
};

}  // namespace Brassworks::Utilities
