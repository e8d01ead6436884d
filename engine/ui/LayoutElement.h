#pragma once
// Something that tells a layout group how big it would like to be (in its canvas' units).

#include "engine/math/Math.h"

namespace engine {

class LayoutElement {
 public:
  virtual ~LayoutElement() = default;
  virtual Vector2 PreferredSize() const = 0;
};

}  // namespace engine
