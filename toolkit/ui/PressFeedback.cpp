/*
 * Shrinks the object while it is pressed and springs it back on release. Enabling records the rest
 * scale, from which press and release compute their goals; one tween at a time drives the scale.
 */
#include "toolkit/ui/PressFeedback.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Brassworks::Utilities {

void PressFeedback::OnEnable() {
  rest_ = GetTransform().LocalScale();
  held_ = false;
}

void PressFeedback::OnDisable() {
  // The tween is killed before the scale is restored, so it cannot write over the rest scale
  // afterwards.
  if (tween_) tween_->Kill();
  tween_.reset();
  if (held_ || GetTransform().LocalScale() != rest_) GetTransform().SetLocalScale(rest_);
  held_ = false;
}

void PressFeedback::ScaleTo(const engine::Vector3& scale, float duration) {
  if (tween_) tween_->Kill();
  tween_ = engine::Tweens::Scale(GetTransform(), scale, duration);
  tween_->SetIgnoreTimeScale(true).SetTarget(*this);
}

void PressFeedback::OnPointerPress(const engine::PointerEvent&) {
  if (!IsActiveAndEnabled()) return;
  held_ = true;
  // Computed from the rest scale and not the current one, so quick repeated presses do not shrink
  // it further: a rest scale of 2 goes to 1.72 at the default 0.86.
  ScaleTo(rest_ * pressedScale, pressDuration);
}

void PressFeedback::OnPointerRelease(const engine::PointerEvent&) {
  // Ignores a release whose press was not accepted, or whose hold was ended by disabling.
  if (!held_) return;
  held_ = false;
  ScaleTo(rest_, releaseDuration);
  tween_->SetEase(engine::Ease::OutBack);
}

SALVO_COMPONENT(PressFeedback) {
  t.Field("pressedScale", &PressFeedback::pressedScale);
  t.Field("pressDuration", &PressFeedback::pressDuration);
  t.Field("releaseDuration", &PressFeedback::releaseDuration);
}

}  // namespace Brassworks::Utilities
