#pragma once
// Anything with one colour that animations and tweens may drive: interface images and text,
// mesh renderers' materials, lines.

#include "engine/math/Math.h"

namespace engine {

class Colored {
 public:
  virtual ~Colored() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
};

}  // namespace engine
