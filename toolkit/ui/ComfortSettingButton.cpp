#include "toolkit/ui/ComfortSettingButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/EnumRange.h"

SALVO_ENUM_RANGE(ComfortSetting, ComfortSetting::ReduceShakeAndFlashes, ComfortSetting::LargerText);

namespace Brassworks::UserInterfaceManager {

bool ComfortSettingButton::_isOn() const { return ComfortSettings::Get(_setting); }

void ComfortSettingButton::Set_isOn(bool value) { ComfortSettings::Set(_setting, value); }

SALVO_COMPONENT(ComfortSettingButton) {
  t.Base<SettingButton>();
  t.Field("_setting", &ComfortSettingButton::_setting);
}

}  // namespace Brassworks::UserInterfaceManager
