#pragma once
// A button that gives a haptic pulse on each click.

#include "toolkit/services/HapticsManager.h"
#include "toolkit/ui/AbstractButton.h"

class HapticButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(HapticButton);

 public:
  void OnButtonClick() override { HapticsManager::Activate(_type); }

 private:
  HapticKind _type = HapticKind::LightImpact;
};
