#pragma once
// The haptics switch: shows and flips Settings.HapticsOn of the save record.

#include "toolkit/ui/SettingButton.h"

namespace Brassworks::UserInterfaceManager {

class HapticSettingButton : public SettingButton {
 protected:
  bool _isOn() const override;
  void Set_isOn(bool value) override;
};

}  // namespace Brassworks::UserInterfaceManager
