#pragma once
// Quads an interface pass hands to the renderer, in drawing order (later ones on top).
// Corners are screen pixels (x, y from the bottom-left); z is ignored when drawing.

#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Texture;

// Pixels made on the CPU (rendered text): RGBA8, rows from the top; `version` changes with
// the pixels so that a renderer re-uploads only then.
struct UiBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 0;  // unique among all bitmaps, new whenever the pixels change
};

struct UiQuad {
  std::array<Vector3, 4> corners{};  // lower-left, upper-left, upper-right, lower-right
  std::array<Vector2, 4> uv{};       // texture coordinates at the corners (v = 0 at the top row)
  Color color = Color::White();
  const UiBitmap* bitmap = nullptr;  // text pixels, or
  const Texture* texture = nullptr;  // a sprite's texture; neither: a plain colour
};

class UiDrawList {
 public:
  void Clear() { quads_.clear(); }
  void Add(const UiQuad& q) { quads_.push_back(q); }
  const std::vector<UiQuad>& Quads() const { return quads_; }

 private:
  std::vector<UiQuad> quads_;
};

}  // namespace engine
