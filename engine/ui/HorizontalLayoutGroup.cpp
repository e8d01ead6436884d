/*
 * A row layout is computed in two directions: sizes are gathered upward from the children, then
 * positions are written downward to them. Both passes use the same filtered child list, so an
 * inactive child or one without a rectangle takes no space. Arranging overwrites each child's
 * anchors, size and position, and does not descend into nested groups itself; those are arranged
 * by their own call.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

std::vector<RectTransform*> LaidOutChildren(const SceneObject& o) {
  std::vector<RectTransform*> out;
  for (const auto& ch : o.Children())
    if (ch->ActiveSelf())
      if (RectTransform* r = ch->GetComponent<RectTransform>()) out.push_back(r);
  return out;
}

}  // namespace

// For a nested group this calls back into its PreferredSize, so the wish of a whole subtree is
// added up. Disabled components are passed over in both loops, and with none left the current size
// stands.
Vector2 PreferredSizeOf(const RectTransform& rect) {
  // A layout group's own wish first, then a graphic's (a text's measured size).
  for (LayoutElement* e : rect.GetSceneObject().GetComponents<LayoutElement>()) {
    if (auto* c = dynamic_cast<Component*>(e); c && !c->Enabled()) continue;
    if (dynamic_cast<HorizontalLayoutGroup*>(e)) return e->PreferredSize();
  }
  for (LayoutElement* e : rect.GetSceneObject().GetComponents<LayoutElement>()) {
    if (auto* c = dynamic_cast<Component*>(e); c && !c->Enabled()) continue;
    return e->PreferredSize();
  }
  return rect.Size();
}

void HorizontalLayoutGroup::OnEnable() { UiModule::Of(GetEngine()).AddLayoutGroup(*this); }

void HorizontalLayoutGroup::OnDisable() {
  if (UiModule* ui = GetEngine().FindModule<UiModule>()) ui->RemoveLayoutGroup(*this);
}

Vector2 HorizontalLayoutGroup::PreferredSize() const {
  const auto children = LaidOutChildren(GetSceneObject());
  float width = padding_.left + padding_.right, height = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Vector2 s = PreferredSizeOf(*children[i]);
    // Spacing goes between children, so three children add it twice and a group without children
    // asks for its padding alone.
    width += s.x + (i > 0 ? spacing_ : 0.0f);
    height = std::max(height, s.y);
  }
  return {width, height + padding_.top + padding_.bottom};
}

void HorizontalLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const auto children = LaidOutChildren(GetSceneObject());
  const Vector2 size = self->Size();
  const float innerW = size.x - padding_.left - padding_.right;
  const float innerH = size.y - padding_.top - padding_.bottom;

  // All sizes are settled before any child moves, since the start of the row depends on their
  // total.
  std::vector<Vector2> sizes;
  float total = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Vector2 current = children[i]->Size();
    const Vector2 preferred = PreferredSizeOf(*children[i]);
    const Vector2 s{controlWidth_ ? preferred.x : current.x, controlHeight_ ? innerH : current.y};
    sizes.push_back(s);
    total += s.x + (i > 0 ? spacing_ : 0.0f);
  }

  // Children hang from the group's upper-left corner; x runs right, y runs down.
  const float fx = AnchorFractionX(alignment_), fy = AnchorFractionY(alignment_);
  // With width 200, padding 10 on both sides, a total of 100 and fx 0.5, the row starts at 10 + 80
  // * 0.5 = 50. A row wider than the inner width makes the free space negative and sticks out.
  float x = padding_.left + (innerW - total) * fx;
  for (std::size_t i = 0; i < children.size(); ++i) {
    RectTransform& c = *children[i];
    const Vector2 s = sizes[i];
    const float top = padding_.top + (innerH - s.y) * (1.0f - fy);
    const Vector2 pivot = c.Pivot();
    // Both anchors on the same point make the size delta the child's whole size, so this must go
    // along with the two calls below.
    c.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    c.SetSizeDelta(s);
    // The position is that of the pivot, with y negative below the corner: x 50, top 5, size 40 x
    // 20 and a centred pivot give (70, -15).
    c.SetAnchoredPosition({x + s.x * pivot.x, -top - s.y * (1.0f - pivot.y)});
    x += s.x + spacing_;
  }
}

SALVO_RECORD(Padding) {
  t.Field("left", &Padding::left);
  t.Field("right", &Padding::right);
  t.Field("top", &Padding::top);
  t.Field("bottom", &Padding::bottom);
}

SALVO_COMPONENT(HorizontalLayoutGroup) {
  t.Field("padding", &HorizontalLayoutGroup::padding_);
  t.Field("spacing", &HorizontalLayoutGroup::spacing_);
  t.Field("childAlignment", &HorizontalLayoutGroup::alignment_);
  t.Field("controlChildWidth", &HorizontalLayoutGroup::controlWidth_);
  t.Field("controlChildHeight", &HorizontalLayoutGroup::controlHeight_);
}

}  // namespace engine
