#include "engine/ui/ScrollView.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>

namespace engine {

SALVO_COMPONENT(ScrollView) {
  t.Field("content", &ScrollView::content_).Required();
  t.Field("dragThreshold", &ScrollView::dragThreshold_);
  t.Field("wheelStep", &ScrollView::wheelStep_);
}

RectTransform* ScrollView::Viewport() const { return GetComponent<RectTransform>(); }

float ScrollView::UnitsPerPixel() const {
  const float s = std::abs(GetTransform().LossyScale().y);
  return s > 1e-6f ? 1.0f / s : 1.0f;
}

float ScrollView::Offset() const { return content_ ? content_->AnchoredPosition().y : 0.0f; }

float ScrollView::MaxOffset() const {
  const RectTransform* viewport = Viewport();
  if (!content_ || !viewport) return 0.0f;
  return std::max(0.0f, content_->Size().y - viewport->Size().y);
}

void ScrollView::SetOffset(float offset) {
  if (!content_) return;
  Vector2 p = content_->AnchoredPosition();
  p.y = std::clamp(offset, 0.0f, MaxOffset());
  content_->SetAnchoredPosition(p);
}

void ScrollView::Reveal(const RectTransform& child) {
  const RectTransform* viewport = Viewport();
  if (!content_ || !viewport) return;
  const Rect view = viewport->ScreenRect(), item = child.ScreenRect();
  const float k = UnitsPerPixel();
  if (item.YMax() > view.YMax()) SetOffset(Offset() - (item.YMax() - view.YMax()) * k);
  else if (item.y < view.y) SetOffset(Offset() + (view.y - item.y) * k);
}

void ScrollView::Grab(const PointerEvent& e) {
  grabbed_ = e.pointerId;
  grabOffset_ = Offset();
  grabY_ = e.position.y;
}

void ScrollView::OnPointerPress(const PointerEvent& e) {
  if (grabbed_ < 0) Grab(e);
}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
  if (e.pointerId != grabbed_) return;
  SetOffset(grabOffset_ + (e.position.y - grabY_) * UnitsPerPixel());  // the list follows the finger
}

void ScrollView::OnPointerRelease(const PointerEvent& e) {
  if (e.pointerId == grabbed_) grabbed_ = -1;
}

void ScrollView::OnPointerInnerDrag(const PointerEvent& e) {
  if (grabbed_ >= 0 || std::abs(e.position.y - e.pressPosition.y) < dragThreshold_) return;
  Grab(e);
  GetEngine().GetModule<UiModule>().Events().TakePointer(e.pointerId, GetSceneObject());
}

void ScrollView::OnFrame() {
  if (const float notches = Input::Wheel(); notches != 0) SetOffset(Offset() - notches * wheelStep_);
  else SetOffset(Offset());  // the list may have changed its length
}

}  // namespace engine
