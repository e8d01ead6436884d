#pragma once
// Quads an interface pass hands to the renderer's overlay, in drawing order (later ones on
// top). Corners are screen pixels (x, y from the bottom-left); z is ignored when drawing.

#include "engine/math/Math.h"

#include <array>
#include <vector>

namespace engine {

class Texture;

struct UiQuad {
  std::array<Vector3, 4> corners{};  // lower-left, upper-left, upper-right, lower-right
  Color color = Color::White();
  const Texture* texture = nullptr;  // null: a plain colour
  Rect uv{0, 0, 1, 1};               // part of the texture (0..1, v from the top row)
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
