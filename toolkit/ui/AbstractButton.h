#pragma once
// Bases that tie a component to one interface control on its own scene object: a button, a
// text label, a slider or a toggle. The control is found on creation (and added when the
// object lacks one, so the control is always there); the reaction is subscribed to the
// control's event exactly while the component is enabled, by the identity of (component,
// reaction), so enable/disable cycles never leave more than one subscription. A subclass that
// overrides a handler calls the base handler first.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace Brassworks::UserInterfaceManager {

class AbstractButton : public engine::Component {
 public:
  // Called once for each click of the button while the component is enabled.
  virtual void OnButtonClick() = 0;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  engine::Ref<engine::Button> btn;
};

}  // namespace Brassworks::UserInterfaceManager
