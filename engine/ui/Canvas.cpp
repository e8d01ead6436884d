/*
 * Sizes and places a canvas so that its units map onto screen pixels. Enabling it registers it
 * with the interface module and forces a fit; later calls to FitToScreen do work only when the
 * screen size differs from the last one fitted. Changing the reference resolution or the match
 * goes through Refit, because the scale then changes at an unchanged screen size.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::SetReferenceResolution(const Vector2& r) {
  // At least 1 per axis, since ScaleFor divides by these values and takes a logarithm.
  referenceResolution_ = {std::max(1.0f, r.x), std::max(1.0f, r.y)};
  Refit();
}

void Canvas::SetMatchWidthOrHeight(float m) {
  match_ = math::Clamp01(m);
  Refit();
}

void Canvas::Refit() {
  // No real screen has this size, so a canvas that cannot be fitted now is fitted by the next
  // FitToScreen.
  fittedScreen_ = {-1.0f, -1.0f};
  if (IsActiveAndEnabled())
    if (UiModule* ui = GetEngine().FindModule<UiModule>()) Fit(ui->ScreenSize(), true);
}

float Canvas::ScaleFor(const Vector2& screen) const {
  if (screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float logW = std::log2(screen.x / referenceResolution_.x);
  const float logH = std::log2(screen.y / referenceResolution_.y);
  // With reference 1080x1920, screen 2160x1920 and match 0.5, the logarithms are 1 and 0, so the
  // scale is 2^0.5, about 1.41.
  return std::exp2(math::Lerp(logW, logH, match_));
}

RectTransform& Canvas::Rect() const {
  RectTransform* r = GetComponent<RectTransform>();
  if (!r) r = &GetSceneObject().AddComponent<RectTransform>();
  return *r;
}

void Canvas::FitToScreen(const Vector2& screen) { Fit(screen, false); }

void Canvas::Fit(const Vector2& screen, bool force) {
  if (!force && screen == fittedScreen_) return;
  fittedScreen_ = screen;
  scale_ = ScaleFor(screen);
  RectTransform& rect = Rect();
  Transform& t = GetTransform();
  const float z = t.Position().z;
  t.SetRotation(math::Identity());
  t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, z});
  t.SetLocalScale({scale_, scale_, 1.0f});
  // A 540x960 screen at scale 0.5 gives a 1080x1920 rectangle in canvas units.
  rect.DriveAsCanvas(screen / scale_);  // also re-places every element under the canvas
}

void Canvas::OnCreate() { Rect(); }

void Canvas::OnEnable() {
  UiModule& ui = GetEngine().GetModule<UiModule>();
  ui.AddCanvas(*this);
  Fit(ui.ScreenSize(), true);
}

void Canvas::OnDisable() {
  if (UiModule* ui = GetEngine().FindModule<UiModule>()) ui->RemoveCanvas(*this);
}

SALVO_COMPONENT(Canvas) {
  t.Field("referenceResolution", &Canvas::referenceResolution_);
  t.Field("matchWidthOrHeight", &Canvas::match_);
  t.Field("sortingOrder", &Canvas::sortingOrder_);
}

}  // namespace engine
