/*
 * Connects the switch to the sound setting: reads come straight from the save record, and changes
 * go through the injected audio manager.
 */
#include "toolkit/ui/AudioSettingButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "persistence/GameSaver.h"

namespace Brassworks::UserInterfaceManager {

void AudioSettingButton::Inject(engine::Injector& in) { in.Into(_audioManager); }

bool AudioSettingButton::_isOn() const { return GameSaver::Save().Settings.SoundsOn; }

// Needs Inject to have run first, since the manager is used without a check.
void AudioSettingButton::Set_isOn(bool value) { _audioManager->SetVolume(value, true); }

SALVO_COMPONENT(AudioSettingButton) { t.Base<SettingButton>(); }

}  // namespace Brassworks::UserInterfaceManager
