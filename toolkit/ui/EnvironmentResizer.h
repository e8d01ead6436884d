#pragma once
// Shows the one object, among alternatives, whose screen shape is nearest to the screen's
// proportions, on the first frame; the others are deactivated.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "toolkit/ui/ScreenSize.h"

#include <vector>

namespace Brassworks::Utilities {

class EnvironmentResizer : public engine::Component {
  SALVO_REFLECT(EnvironmentResizer);

 public:
  EnvironmentResizer();
  void DetectScreenSize();
  std::vector<ScreenSize> screenSizes;

 protected:
  void OnFirstFrame() override { DetectScreenSize(); }
};

}  // namespace Brassworks::Utilities
