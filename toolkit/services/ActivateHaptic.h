#pragma once
// Pulse operations to wire to a control's or an animation's event list.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "toolkit/services/HapticsManager.h"

class ActivateHaptic : public engine::Component {
  SALVO_REFLECT(ActivateHaptic);

 public:
  void Activate();
  void Activate(HapticKind type);

 private:
  // Event lists pass numbers: the kind by its stored code.
  void ActivateType(int code) { Activate(static_cast<HapticKind>(code)); }

  HapticKind _hapticType = HapticKind::LightImpact;
};
