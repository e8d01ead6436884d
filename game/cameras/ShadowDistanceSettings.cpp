/*
 * Registers the two shadow distances under their asset field names; both stay 0 until set.
 */
#include "engine/assets/Registry.h"
#include "game/cameras/ShadowDistanceSettings.h"

SALVO_ASSET(ShadowDistanceSettings) {
  t.Field("NearCameraShadowDistance", &ShadowDistanceSettings::_nearCameraShadowDistance);
  t.Field("FarCameraShadowDistance", &ShadowDistanceSettings::_farCameraShadowDistance);
}
