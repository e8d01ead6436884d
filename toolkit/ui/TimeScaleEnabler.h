#pragma once
// Sets the game's time scale when enabled (default 0: game time stands still while its object
// is active) and when disabled (default 1). It does not hold the scale in between.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

namespace Brassworks::Utilities {

class TimeScaleEnabler : public engine::Component {
  SALVO_REFLECT(TimeScaleEnabler);

 public:
  float enableTimeScale = 0;
  float disableTimeScale = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Brassworks::Utilities
