/*
 * Resolves anchors, pivot, size and anchored position into a local position and writes it into the
 * Transform. The setters of these fields keep one order: take over a move made on the Transform
 * itself, change the field, then run ApplyLayout from this element down. The order matters because
 * the anchored position is recovered by subtracting the anchor reference, which must still be
 * computed from the old fields. Sizes are not stored but worked out through the parent chain on
 * demand.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform* RectTransform::ParentRect() const {
  SceneObject* parent = GetSceneObject().Parent();
  if (!parent) return nullptr;
  // The cached rectangle is used only while the parent is the object it was found on, so a new
  // parent brings a fresh lookup; a parent without a rectangle is searched again on each call.
  if (parent == parentRectOwner_)
    if (RectTransform* r = parentRect_.Get()) return r;
  RectTransform* r = parent->GetComponent<RectTransform>();
  parentRect_ = r;
  parentRectOwner_ = r ? parent : nullptr;
  return r;
}

Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = ParentRect();
  return p ? p->Size() : Vector2(0.0f);
}

Vector2 RectTransform::ParentLocalMin() const {
  const RectTransform* p = ParentRect();
  if (!p) return Vector2(0.0f);
  // The pivot is the parent's local origin, so a parent 200 wide with pivot 0.5 starts at -100.
  return -p->pivot_ * p->Size();
}

// Under a parent 200 wide, anchors 0 and 1 with a sizeDelta of -20 give 180; when the anchors
// coincide the parent's size drops out and sizeDelta is the size.
Vector2 RectTransform::Size() const { return ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_; }

Vector2 RectTransform::AnchorReference() const {
  const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return ParentLocalMin() + ParentSize() * anchor;
}

Rect RectTransform::LocalRect() const {
  const Vector2 size = Size();
  const Vector2 min = -pivot_ * size;
  return {min.x, min.y, size.x, size.y};
}

void RectTransform::SyncFromTransform() const {
  // Before the first ApplySelf there is no written position to compare with, and a canvas
  // rectangle is not placed from its anchors.
  if (!written_ || drivenByCanvas_) return;
  const Vector3& local = GetTransform().LocalPosition();
  const Vector2 now(local.x, local.y);
  // Exact comparison works because lastWritten_ holds the very values that were stored; a
  // difference means other code moved the Transform.
  if (now == lastWritten_) return;
  // Someone moved the Transform itself: that position is where the element now is.
  anchoredPosition_ = now - AnchorReference();
  lastWritten_ = now;
}

Vector2 RectTransform::AnchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::ApplySelf() {
  if (drivenByCanvas_) return;
  SyncFromTransform();
  const Vector2 target = AnchorReference() + anchoredPosition_;
  Transform& t = GetTransform();
  const Vector3& local = t.LocalPosition();
  if (local.x != target.x || local.y != target.y) t.SetLocalPosition({target.x, target.y, local.z});
  lastWritten_ = target;
  written_ = true;
}

void RectTransform::ApplyLayout() {
  ApplySelf();
  // The descent stops at a child without a RectTransform, so rectangles below such a child are not
  // re-placed.
  for (const auto& child : GetSceneObject().Children())
    if (RectTransform* r = child->GetComponent<RectTransform>()) r->ApplyLayout();
}

void RectTransform::DriveAsCanvas(const Vector2& size) {
  // Must be set before ApplyLayout, so that ApplySelf leaves the canvas' own Transform alone and
  // only the descendants are placed.
  drivenByCanvas_ = true;
  anchorMin_ = anchorMax_ = Vector2(0.0f);
  pivot_ = Vector2(0.5f);
  sizeDelta_ = size;
  ApplyLayout();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  if (v == anchorMin_) return;
  SyncFromTransform();
  anchorMin_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  if (v == anchorMax_) return;
  SyncFromTransform();
  anchorMax_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayout();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
  SyncFromTransform();
  // Until the first write even an equal value goes on, so that the Transform gets its position.
  if (written_ && v == anchoredPosition_) return;
  anchoredPosition_ = v;
  ApplyLayout();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
  if (v == sizeDelta_) return;
  SyncFromTransform();
  sizeDelta_ = v;
  ApplyLayout();
}

void RectTransform::SetPivot(const Vector2& v) {
  if (v == pivot_) return;
  SyncFromTransform();
  pivot_ = v;
  ApplyLayout();
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(const Vector2& v) {
  SyncFromTransform();
  // Moves one corner while the opposite one stays put: with size 100, pivot 0.5 and position 0,
  // taking the minimum from -50 to -30 gives size 80 and position 10, and the maximum is still 50.
  const Vector2 offset = v - (anchoredPosition_ - sizeDelta_ * pivot_);
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
  ApplyLayout();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  SyncFromTransform();
  const Vector2 offset = v - (anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_));
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  SyncFromTransform();
  const int a = axis == 0 ? 0 : 1;
  // Solves Size() for sizeDelta: 300 wanted under a parent 200 wide with anchors 0 and 1 gives
  // 100.
  sizeDelta_[a] = size - ParentSize()[a] * (anchorMax_[a] - anchorMin_[a]);
  ApplyLayout();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  const Rect r = LocalRect();
  const Transform& t = GetTransform();
  return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.YMax(), 0.0f}),
          t.TransformPoint({r.XMax(), r.YMax(), 0.0f}), t.TransformPoint({r.XMax(), r.y, 0.0f})};
}

Rect RectTransform::ScreenRect() const {
  const auto c = WorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(const Vector2& p) const {
  const Transform& t = GetTransform();
  const Vector3 normal = t.Forward();
  const Vector3 origin = t.Position();
  // The screen point seen as a line along the depth axis, met with the element's plane.
  if (std::fabs(normal.z) < 1e-6f) return false;  // seen edge-on
  // Solves the plane equation for z; for an element squarely facing the screen normal.x and
  // normal.y are 0 and the depth is simply origin.z.
  const float depth = origin.z - (normal.x * (p.x - origin.x) + normal.y * (p.y - origin.y)) / normal.z;
  const Vector3 local = t.InverseTransformPoint({p.x, p.y, depth});
  const Rect r = LocalRect();
  // All four edges count as inside, so a point on a border shared by two elements lies in both.
  return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

SALVO_COMPONENT(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin_);
  t.Field("anchorMax", &RectTransform::anchorMax_);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
  t.Field("sizeDelta", &RectTransform::sizeDelta_);
  t.Field("pivot", &RectTransform::pivot_);
}

}  // namespace engine
