#pragma once
// Base of the visible interface elements (images, text labels): a colour with alpha and the
// touch-target flag. A touch target takes presses inside its rectangle even when it is fully
// transparent; a disabled graphic is neither drawn nor touched.

#include "engine/assets/Reflect.h"
#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public Colored, public LayoutElement {
 public:
  SALVO_REFLECT(Graphic);

  Graphic() = default;
  Graphic(const Graphic&) = default;

  Color GetColor() const override { return color_; }
  void SetColor(const Color& c) override { color_ = c; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  // Multiplied with the colour when drawn; buttons and other controls show their state with it.
  Color Tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }
  Color DrawColor() const;

  RectTransform* Rect() const;

  void OnEnable() override;
  void OnDisable() override;
  // Active, enabled, a touch target, and the point inside its rectangle.
  bool TakesPointerAt(const Vector2& screenPoint) const;

  // Adds this element's quads (world space) to the list.
  virtual void Populate(UiDrawList& list) = 0;
  // The rectangle's current size unless an element knows better.
  Vector2 PreferredSize() const override;


 protected:
  // A quad covering `r` (local space of this element's transform) in world space.
  UiQuad QuadFor(const engine::Rect& r) const;

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  Color tint_ = Color::White();
  mutable Ref<RectTransform> rect_;
};

}  // namespace engine
