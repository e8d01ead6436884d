#pragma once
// The pulse kinds of the haptics service, in their stored order.

#include "engine/core/EnumRange.h"

#include <string_view>

namespace engine {

enum class HapticKind : int {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

inline constexpr int kHapticKindCount = 10;

// "selection", "success", ..., "soft_impact", "none"; "unknown" outside the set.
std::string_view HapticKindName(HapticKind kind);

}  // namespace engine

SALVO_ENUM_RANGE(engine::HapticKind, engine::HapticKind::Selection, engine::HapticKind::None);
