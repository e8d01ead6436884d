/*
 * Registers the pulse kind as a field beside those of the base button.
 */
#include "engine/assets/Registry.h"
#include "toolkit/services/HapticButton.h"

SALVO_COMPONENT(HapticButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("_type", &HapticButton::_type);
}
