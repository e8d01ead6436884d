/*
 * Writes the global time scale on enable and on disable. The previous scale is not saved, so with
 * several of these the last one to switch decides.
 */
#include "toolkit/ui/TimeScaleEnabler.h"

#include "engine/assets/Registry.h"
#include "engine/core/Time.h"

namespace Brassworks::Utilities {

void TimeScaleEnabler::OnEnable() { engine::Time::SetTimeScale(enableTimeScale); }
void TimeScaleEnabler::OnDisable() { engine::Time::SetTimeScale(disableTimeScale); }

SALVO_COMPONENT(TimeScaleEnabler) {
  t.Field("enableTimeScale", &TimeScaleEnabler::enableTimeScale);
  t.Field("disableTimeScale", &TimeScaleEnabler::disableTimeScale);
}

}  // namespace Brassworks::Utilities
