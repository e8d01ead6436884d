#pragma once
// The haptics service: one pulse of a kind. No fallback to a plain vibration, no
// game-controller rumble.

#include "engine/device/HapticKind.h"

namespace engine {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Pulse(HapticKind kind) = 0;
};

}  // namespace engine
