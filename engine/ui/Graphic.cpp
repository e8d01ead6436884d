/*
 * Visible elements get their shared behaviour here: they join the interface module while enabled,
 * answer pointer hits, and build world-space quads in their draw colour. Hit tests and the default
 * preferred size both go through the cached rectangle lookup, while a quad takes its rectangle
 * from the caller.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {

Color Graphic::DrawColor() const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

RectTransform* Graphic::Rect() const {
  // A null cache is not final: the component is searched for again on each call until one is
  // found.
  if (RectTransform* r = rect_.Get()) return r;
  RectTransform* r = GetComponent<RectTransform>();
  rect_ = r;
  return r;
}

void Graphic::OnEnable() { UiModule::Of(GetEngine()).AddGraphic(*this); }

void Graphic::OnDisable() {
  if (UiModule* ui = GetEngine().FindModule<UiModule>()) ui->RemoveGraphic(*this);
}

bool Graphic::TakesPointerAt(const Vector2& p) const {
  if (!raycastTarget_ || !IsActiveAndEnabled()) return false;
  const RectTransform* r = Rect();
  return r && r->ContainsScreenPoint(p);
}

Vector2 Graphic::PreferredSize() const {
  const RectTransform* r = Rect();
  return r ? r->Size() : Vector2(0.0f);
}

UiQuad Graphic::QuadFor(const engine::Rect& r) const {
  const Transform& t = GetTransform();
  UiQuad q;
  // Corners run round the edge from the minimum corner, first along y, so neighbours in the list
  // share a side.
  q.corners = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.YMax(), 0}),
               t.TransformPoint({r.XMax(), r.YMax(), 0}), t.TransformPoint({r.XMax(), r.y, 0})};
  q.color = DrawColor();
  return q;
}

SALVO_COMPONENT(Graphic) {
  t.Field("color", &Graphic::color_);
  t.Field("raycastTarget", &Graphic::raycastTarget_);
  t.Operation("SetRaycastTarget", &Graphic::SetRaycastTarget);
}

}  // namespace engine
