#pragma once
// A line through a list of world points, drawn as a flat band of constant width that faces
// the camera. Shown while the component is enabled.

#include "engine/assets/Reflect.h"
#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

class LineRenderer : public Component, public Colored {
  SALVO_REFLECT(LineRenderer);

 public:
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin or drops points from the end; a negative count is taken as 0.
  void SetPositionCount(int count);
  // Throws engine::Error when `index` is not a point of the line.
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) NoSuchPoint(index);
    positions_[static_cast<std::size_t>(index)] = position;
  }
  const std::vector<Vector3>& Positions() const { return positions_; }
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }

  float Width() const { return width_; }
  void SetWidth(float width) { width_ = width; }
  Color GetColor() const override { return color_; }
  void SetColor(const Color& color) override { color_ = color; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  [[noreturn]] void NoSuchPoint(int index) const;
  std::vector<Vector3> positions_;
  float width_ = 0.2f;
  Color color_ = Color::White();
};

}  // namespace engine
