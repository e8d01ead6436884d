#pragma once
// The interface font (DejaVu Sans through SDL2_ttf), opened once per pixel size.

#include "engine/math/Math.h"

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

class FontLibrary {
 public:
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The font at `pixelSize`, or null (logged once) when it cannot be opened.
  static TTF_Font* Get(int pixelSize);
  // Width of the widest line and the height of all lines of `text` (lines split at '\n'), in pixels.
  static Vector2 Measure(const std::string& text, int pixelSize);
  // Renders `text` in white with its alpha into `out` (lines aligned by `alignX`: 0 left,
  // 0.5 centre, 1 right). An empty text gives a 1 x 1 clear picture. False when the font is missing.
  static bool Render(const std::string& text, int pixelSize, float alignX, Texture& out);
};

}  // namespace engine
