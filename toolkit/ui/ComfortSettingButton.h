#pragma once
// A settings switch over one of the player's comfort settings (ComfortSettings), kept in the
// preferences beside the sound and haptics switches of the save record.

#include "toolkit/services/ComfortSettings.h"
#include "toolkit/ui/SettingButton.h"

namespace Brassworks::UserInterfaceManager {

class ComfortSettingButton : public SettingButton {
  SALVO_REFLECT(ComfortSettingButton);

 protected:
  bool _isOn() const override;
  void Set_isOn(bool value) override;

 private:
  ComfortSetting _setting = ComfortSetting::ReduceShakeAndFlashes;
};

}  // namespace Brassworks::UserInterfaceManager
