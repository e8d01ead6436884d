/*
 * Gets the audio manager by injection, which has to happen before the first click.
 */
#include "toolkit/services/TapSoundButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

void TapSoundButton::Inject(engine::Injector& in) { in.Into(_audioManager); }

SALVO_COMPONENT(TapSoundButton) { t.Base<Brassworks::UserInterfaceManager::AbstractButton>(); }
