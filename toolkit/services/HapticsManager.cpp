/*
 * Checks the saved switch first, so with haptics off the device service is not asked for.
 */
#include "toolkit/services/HapticsManager.h"

#include "engine/device/DeviceServices.h"
#include "persistence/GameSaver.h"

void HapticsManager::Activate(HapticKind type) {
  if (!GameSaver::Save().Settings.HapticsOn) return;
  engine::DeviceServices::GetHaptics().Pulse(type);
}
