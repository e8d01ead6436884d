#pragma once
// Keeps a canvas's whole reference rectangle on the screen, whatever the screen's shape: the
// canvas matches the screen's width while the screen is narrower than the reference (portrait
// phones) and its height while it is wider (landscape, tablets, a desktop window). Elements
// anchored to the edges then keep their reference sizes and gaps, and the extra room goes to
// the space between them. Put it on the canvas's object; it follows size changes every frame.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Canvas;
}

namespace Brassworks::Utilities {

class CanvasExpand : public engine::Component {
  SALVO_REFLECT(CanvasExpand);

 public:
  // The width-or-height match that fits the reference into a screen of this size.
  static float MatchFor(const engine::Vector2& reference, const engine::Vector2& screen);
  // Sets the canvas's match for the current screen size (refitting it when it changes).
  void Fit();

 protected:
  void OnEnable() override { Fit(); }
  void OnFrame() override { Fit(); }
};

}  // namespace Brassworks::Utilities
