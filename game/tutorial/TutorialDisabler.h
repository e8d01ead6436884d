#pragma once
// Keeps its scene object hidden while the tutorial runs: on the first frame the object stays
// active exactly when the tutorial is completed. The object must start active (an inactive
// object gets no first frame).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

class TutorialDisabler : public engine::Component {
  SALVO_REFLECT(TutorialDisabler);

 protected:
  void OnFirstFrame() override;
};
