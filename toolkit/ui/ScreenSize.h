#pragma once
// Screen shapes by width-to-height ratio, and an entry that pairs a shape with the object to
// show on it (EnvironmentResizer).

#include "engine/core/EnumRange.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace Brassworks::Utilities {

enum class ScreenType : int { None = 0, iPhone = 1, iPhoneX = 2, iPad = 3 };

struct ScreenSize {
  Brassworks::Utilities::ScreenType ScreenType = Brassworks::Utilities::ScreenType::None;
  engine::Ref<engine::SceneObject> Object;

  float Size() const { return GetRatioByType(ScreenType); }
  static float GetRatioByType(Brassworks::Utilities::ScreenType type);
  // Index of the entry whose ratio is nearest to `aspect` (the earlier one on a tie; the first
  // when none is nearer than 100).
  static std::size_t Best(const std::vector<ScreenSize>& sizes, float aspect);
};

}  // namespace Brassworks::Utilities

SALVO_ENUM_RANGE(Brassworks::Utilities::ScreenType, Brassworks::Utilities::ScreenType::None,
                 Brassworks::Utilities::ScreenType::iPad);
