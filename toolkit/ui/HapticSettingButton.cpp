/*
 * Backs the switch with the save record itself and keeps no copy of the state.
 */
#include "toolkit/ui/HapticSettingButton.h"

#include "engine/assets/Registry.h"
#include "persistence/GameSaver.h"

namespace Brassworks::UserInterfaceManager {

bool HapticSettingButton::_isOn() const { return GameSaver::Save().Settings.HapticsOn; }

void HapticSettingButton::Set_isOn(bool value) {
  GameSaver::Save().Settings.HapticsOn = value;
  // Called after the assignment, so that the record already holds the new value.
  GameSaver::SaveChanged();
}

SALVO_COMPONENT(HapticSettingButton) { t.Base<SettingButton>(); }

}  // namespace Brassworks::UserInterfaceManager
