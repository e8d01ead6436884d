#pragma once

#include "engine/core/EnumRange.h"

namespace engine {

// Where text (or a layout group's content) sits inside its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0, 0.5 or 1 across (left to right) and up (bottom to top).
inline float AnchorFractionX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
inline float AnchorFractionY(TextAnchor a) { return 1.0f - static_cast<int>(a) / 3 * 0.5f; }

}  // namespace engine

SALVO_ENUM_RANGE(engine::TextAnchor, engine::TextAnchor::UpperLeft, engine::TextAnchor::LowerRight);
