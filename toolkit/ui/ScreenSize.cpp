/*
 * Maps screen shapes to fixed ratios and picks the list entry closest to a given aspect.
 */
#include "engine/assets/Registry.h"
#include "toolkit/ui/ScreenSize.h"

#include <cmath>

namespace Brassworks::Utilities {

float ScreenSize::GetRatioByType(Brassworks::Utilities::ScreenType type) {
  switch (type) {
    case ScreenType::iPhone: return 0.5625f;
    case ScreenType::iPad: return 0.695f;
    case ScreenType::iPhoneX:
    case ScreenType::None:
    // Unknown values and None share the iPhoneX ratio, so such entries tie with it and the earlier
    // one wins.
    default: return 0.45f;
  }
}

// For aspect 0.6 the differences are 0.0375 for iPhone, 0.095 for iPad and 0.15 for iPhoneX, so
// iPhone wins. An empty list also gives 0, so callers must check for that before indexing.
std::size_t ScreenSize::Best(const std::vector<ScreenSize>& sizes, float aspect) {
  std::size_t best = 0;
  float bestDifference = 100;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const float difference = std::abs(sizes[i].Size() - aspect);
    if (difference < bestDifference) {
      best = i;
      bestDifference = difference;
    }
  }
  return best;
}

SALVO_RECORD(ScreenSize) {
  t.Field("ScreenType", &ScreenSize::ScreenType);
  t.Field("Object", &ScreenSize::Object);
}

}  // namespace Brassworks::Utilities
