#pragma once
// A screen-space canvas: the root of an interface, drawn over the 3D view. Its rectangle
// covers the screen; its units are those of the reference resolution, scaled to the screen
// matching the width (match 0), the height (match 1) or a blend in between (logarithmic).
// Children are laid out in canvas units; their world positions come out in screen pixels.
// Canvases are drawn in order of their sorting order (higher on top), then of creation.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;
class UiModule;

class Canvas final : public Component {
 public:
  SALVO_REFLECT(Canvas);

  Canvas() = default;
  Canvas(const Canvas&) = default;

  Vector2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const Vector2& r);
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Screen pixels per canvas unit for a screen of this size.
  float ScaleFor(const Vector2& screen) const;
  float ScaleFactor() const { return scale_; }
  RectTransform& Rect() const;

  // Fits the canvas to a screen of this size (pixels) and re-places every element if
  // anything changed. The interface module calls it before routing and drawing.
  void FitToScreen(const Vector2& screen);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit(const Vector2& screen, bool force);
  void Refit();

  Vector2 referenceResolution_{1080.0f, 1920.0f};
  float match_ = 0.0f;
  int sortingOrder_ = 0;
  float scale_ = 1.0f;
  Vector2 fittedScreen_{-1.0f, -1.0f};
};

}  // namespace engine
