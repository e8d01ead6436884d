#pragma once
// Base of components that react to the slider on their own scene object (see AbstractButton.h).

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace Brassworks::UserInterfaceManager {

class AbstractSlider : public engine::Component {
 public:
  // Called with the slider's new value on each change while the component is enabled.
  virtual void OnValueChanged(float value) = 0;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  engine::Ref<engine::Slider> slider;
};

}  // namespace Brassworks::UserInterfaceManager
