#pragma once
// Haptic pulses that obey the saved haptics switch (Settings.HapticsOn), read at every call.

#include "engine/device/HapticKind.h"

using HapticKind = engine::HapticKind;

class HapticsManager {
 public:
  HapticsManager() = delete;
  // One pulse of the kind through the device's haptics service, unless haptics are off.
  static void Activate(HapticKind type);
};
