#pragma once
// Passes the value of the slider on its own object to the cannon's SetAngleX, unclamped.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "game/aiming/Cannon.h"

class CannonRotationXSlider : public engine::Component {
  SALVO_REFLECT(CannonRotationXSlider);

 public:
  CannonRotationXSlider() = default;
  CannonRotationXSlider(const CannonRotationXSlider&) = default;

 protected:
  void OnFirstFrame() override;

 private:
  void OnValueChanged(float value);

  engine::Ref<Cannon> _cannon;
};
