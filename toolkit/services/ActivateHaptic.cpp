/*
 * Passes pulse requests on to HapticsManager, with the stored kind or a given one.
 */
#include "engine/assets/Registry.h"
#include "toolkit/services/ActivateHaptic.h"

void ActivateHaptic::Activate() { HapticsManager::Activate(_hapticType); }
void ActivateHaptic::Activate(HapticKind type) { HapticsManager::Activate(type); }

SALVO_COMPONENT(ActivateHaptic) {
  t.Field("_hapticType", &ActivateHaptic::_hapticType);
  // The cast picks the overload without arguments; the bare name is ambiguous.
  t.Operation("Activate", static_cast<void (ActivateHaptic::*)()>(&ActivateHaptic::Activate));
  t.Operation("ActivateType", &ActivateHaptic::ActivateType);
}
