#pragma once
// Lays out the active child rectangles of its object in a row, left to right: padding around,
// `spacing` between. With `controlChildWidth` (the default) each child gets its preferred
// width (a text's measured width, else its current width); with `controlChildHeight` each gets
// the inner height. The row is placed inside the padded rectangle by `childAlignment`.
// The interface module arranges every group before routing and drawing; LayoutRebuilder
// arranges a part of the tree at once.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalLayoutGroup final : public Component, public LayoutElement {
 public:
  SALVO_REFLECT(HorizontalLayoutGroup);

  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;

  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& p) { padding_ = p; }
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { alignment_ = a; }
  bool ControlChildWidth() const { return controlWidth_; }
  void SetControlChildWidth(bool v) { controlWidth_ = v; }
  bool ControlChildHeight() const { return controlHeight_; }
  void SetControlChildHeight(bool v) { controlHeight_ = v; }

  // Padding plus the children's widths and spacing; the tallest child plus padding.
  Vector2 PreferredSize() const override;
  // Places the children now.
  void Arrange();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Padding padding_;
  float spacing_ = 0.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool controlWidth_ = true;
  bool controlHeight_ = false;
};

// The size a child of a layout group asks for: what a layout element on it says, else the
// rectangle's current size.
Vector2 PreferredSizeOf(const RectTransform& rect);

}  // namespace engine
