#pragma once
// The layout rectangle of an interface element, relative to the rectangle of its parent.
//
// Anchors (minimum, maximum) are fractions of the parent's rectangle; the element's size is
// the span between its anchors plus `SizeDelta`; its pivot (a fraction of its own rectangle)
// sits at `AnchoredPosition` from the anchor reference point (the point between the anchors
// chosen by the pivot). The element's Transform holds the resolved pivot position in the
// parent's local space, so on a screen-space canvas an element's world position is in screen
// pixels (x, y from the bottom-left; z is left as it is) and its forward axis points into the
// screen.
//
// The Transform and the rectangle stay in step both ways: layout changes write the local
// position at once (and re-place the children), and a position written straight into the
// Transform (by a component that lays the element over a 3D point, say) becomes the new
// anchored position.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <array>

namespace engine {

class RectTransform final : public Component {
 public:
  SALVO_REFLECT(RectTransform);

  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& v);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vector2& v);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& v);
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(const Vector2& v);

  // Edges relative to the anchors: lower-left corner from the minimum anchor, upper-right
  // corner from the maximum anchor.
  Vector2 OffsetMin() const;
  void SetOffsetMin(const Vector2& v);
  Vector2 OffsetMax() const;
  void SetOffsetMax(const Vector2& v);

  // Size of the rectangle in its own local units.
  Vector2 Size() const;
  // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in its own local space (the pivot at the origin).
  Rect LocalRect() const;
  // Corners in world space (lower-left, upper-left, upper-right, lower-right); on a
  // screen-space canvas these are screen pixels.
  std::array<Vector3, 4> WorldCorners() const;
  // The axis-aligned bounds of the world corners in screen pixels.
  Rect ScreenRect() const;
  // Whether the screen point lies inside the rectangle, taking rotation and scale into
  // account (the point is taken along the screen's depth onto the element's plane).
  bool ContainsScreenPoint(const Vector2& p) const;

  // The parent's rectangle, or null at the top of a layout tree.
  RectTransform* ParentRect() const;

  // Writes this element's resolved position into its Transform, then re-places its
  // descendants. Called by every setter; exposed for the canvas and the layout groups.
  void ApplyLayout();

  // The canvas sets its own rectangle (this size, pivot in the middle) and its transform;
  // such a rectangle is not placed by its parent. Re-places the elements under it.
  void DriveAsCanvas(const Vector2& size);
  bool DrivenByCanvas() const { return drivenByCanvas_; }

  void OnCreate() override { ApplySelf(); }

 private:
  Vector2 ParentSize() const;
  Vector2 ParentLocalMin() const;
  Vector2 AnchorReference() const;
  void SyncFromTransform() const;
  void ApplySelf();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0.0f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 lastWritten_{0.0f};
  // The parent's rectangle as last looked up, for the parent object it was found on.
  mutable Ref<RectTransform> parentRect_;
  mutable const SceneObject* parentRectOwner_ = nullptr;
  mutable bool written_ = false;
  bool drivenByCanvas_ = false;
};

}  // namespace engine
