/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle rectangles.
 * A press or drag becomes a fraction of the slider's own rectangle and then a value. Pointer input
 * and value or limit changes all pass through Set, which constrains, drops unchanged values and
 * notifies last, once the visuals match.
 */
#include "engine/ui/Slider.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

float Slider::Constrain(float v) const {
  // Ordering the limits keeps the clamp valid for a reversed range: with minValue_ 10 and
  // maxValue_ 0, the value 10 is fraction 0 and the value 0 is fraction 1.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = math::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its fraction has changed with the limit.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  if (maxValue_ == minValue_) return 0.0f;
  return math::Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) { SetValue(math::Lerp(minValue_, maxValue_, math::Clamp01(t))); }

void Slider::SetFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (RectTransform* f = fill_.Get()) f->SetAnchors({0.0f, 0.0f}, {t, 1.0f});
  // The handle's x anchors meet at t, so it keeps its own width, while the fill stretches from 0
  // to t.
  if (RectTransform* h = handle_.Get()) h->SetAnchors({t, 0.0f}, {t, 1.0f});
}

void Slider::SetFromPointer(const Vector2& p) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Transform& t = GetTransform();
  const Vector3 local = t.InverseTransformPoint({p.x, p.y, t.Position().z});
  const Rect r = rt->LocalRect();
  if (r.width <= 0) return;
  // With width 200 and pivot 0.5, r.x is -100 and a local x of 50 gives 0.75.
  SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerPress(const PointerEvent& e) {
  Selectable::OnPointerPress(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

SALVO_COMPONENT(Slider) {
  t.Base<Selectable>();
  t.Field("minValue", &Slider::minValue_);
  t.Field("maxValue", &Slider::maxValue_);
  t.Field("wholeNumbers", &Slider::wholeNumbers_);
  t.Field("value", &Slider::value_);
  t.Field("fillRect", &Slider::fill_);
  t.Field("handleRect", &Slider::handle_);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Operation("SetValue", &Slider::SetValue);
}

}  // namespace engine
