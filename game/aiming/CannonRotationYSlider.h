#pragma once
// Passes the value of the slider on its own object to the cannon's SetAngleY, unclamped.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "game/aiming/Cannon.h"

class CannonRotationYSlider : public engine::Component {
  SALVO_REFLECT(CannonRotationYSlider);

 public:
  CannonRotationYSlider() = default;
  CannonRotationYSlider(const CannonRotationYSlider&) = default;

 protected:
  void OnFirstFrame() override;

 private:
  void OnValueChanged(float value);

  engine::Ref<Cannon> _cannon;
};
