#pragma once
// Base of components that react to the toggle on their own scene object (see AbstractButton.h).

#include "engine/core/Component.h"
#include "engine/ui/Toggle.h"

namespace Brassworks::UserInterfaceManager {

class AbstractToggle : public engine::Component {
 public:
  // Called with the toggle's new state on each change while the component is enabled.
  virtual void OnValueChanged(bool value) = 0;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  engine::Ref<engine::Toggle> toggle;
};

}  // namespace Brassworks::UserInterfaceManager
