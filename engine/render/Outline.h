#pragma once
// The outline highlight of an object: its meshes (the mesh renderers on the object and its
// children) are drawn with a coloured rim of `width` pixels around them, in the window and in
// offscreen pictures. The component's enabled flag is the switch: disabling it removes the
// outline, enabling it brings it back. Targets carry one while they are alive.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Outline : public Component {
  SALVO_REFLECT(Outline);

 public:
  Outline() = default;
  explicit Outline(const Color& color, float width = 4.0f) : color_(color), width_(width) {}

  Color GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  // Width of the rim in screen pixels (kept at 0 or above).
  float Width() const { return width_; }
  void SetWidth(float width) { width_ = width < 0 ? 0 : width; }
  // Whether the outline shows now: the component enabled on an active object.
  bool IsShown() const { return IsActiveAndEnabled(); }

  // The renderer draws the outlines that are enabled on active objects.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color color_{1.0f, 0.2f, 0.1f, 1.0f};
  float width_ = 4.0f;
};

}  // namespace engine
