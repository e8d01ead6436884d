/*
 * Poses the camera from the virtual camera that wins on priority, blending when the winner
 * changes, and lays a temporary view offset on top. UpdateBrain must take the old offset off
 * before UpdateLive and add the new one after it, because a blend starts from the transform's
 * current pose.
 */
#include "engine/render/CameraBrain.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

void CameraBrain::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }

CameraBrain::Pose CameraBrain::Current() const {
  Pose p;
  p.position = GetTransform().Position();
  p.rotation = GetTransform().Rotation();
  if (const Camera* c = GetComponent<Camera>()) p.fov = c->FieldOfView();
  return p;
}

void CameraBrain::Apply(const Pose& p) {
  GetTransform().SetPositionAndRotation(p.position, p.rotation);
  if (Camera* c = GetComponent<Camera>()) c->SetFieldOfView(p.fov);
}

void CameraBrain::SetViewOffset(const Vector3& position, const Quaternion& rotation) {
  offsetPosition_ = position;
  offsetRotation_ = glm::normalize(rotation);
}

void CameraBrain::RemoveOffset() {
  if (!offsetOn_) return;
  offsetOn_ = false;
  // Moved from outside since the brain shook it: that pose stands.
  if (GetTransform().Version() != offsetVersion_) return;
  GetTransform().SetPositionAndRotation(basePosition_, baseRotation_);
}

void CameraBrain::AddOffset() {
  // Without an offset the transform is not written, and offsetOn_ stays false.
  if (offsetPosition_ == Vector3(0.0f) && offsetRotation_ == Quaternion(1, 0, 0, 0)) return;
  Transform& t = GetTransform();
  basePosition_ = t.Position();
  baseRotation_ = t.Rotation();
  t.SetPositionAndRotation(basePosition_ + baseRotation_ * offsetPosition_, baseRotation_ * offsetRotation_);
  // Read after the write above, so that RemoveOffset can tell a later move from the brain's own.
  offsetVersion_ = t.Version();
  offsetOn_ = true;
}

void CameraBrain::UpdateBrain(float dt) {
  RemoveOffset();
  UpdateLive(dt);
  AddOffset();
}

void CameraBrain::OnDisable() {
  // Takes the offset off first, so a disabled brain does not leave the camera displaced.
  RemoveOffset();
  GetEngine().GetModule<RenderSystem>().Remove(this);
}

void CameraBrain::UpdateLive(float dt) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : GetEngine().GetModule<RenderSystem>().VirtualCameras()) {
    if (!best || v->Priority() > best->Priority() ||
        (v->Priority() == best->Priority() && v->ActivationOrder() > best->ActivationOrder()))
      best = v;
  }
  VirtualCamera* previous = live_.Get();
  // The second test catches a live camera whose reference already reads null: best and previous
  // are then equal, yet the change must still be handled.
  if (best != previous || (!best && hadLive_)) {
    if (best && hadLive_ && blendTime_ > 0) {
      // Starts from the pose on screen, so a change in mid-blend carries on without a jump. The
      // first live camera has nothing to blend from and cuts.
      from_ = Current();
      blending_ = true;
      blendElapsed_ = 0;
    } else {
      blending_ = false;
    }
    live_ = best;
    hadLive_ = best != nullptr;
    onCameraActivated.Raise(best, previous);
  }
  if (!best) {
    blending_ = false;
    return;
  }
  // Read anew each frame, so a blend follows a target that moves.
  Pose target;
  target.position = best->GetTransform().Position();
  target.rotation = best->GetTransform().Rotation();
  target.fov = best->FieldOfView();
  if (blending_) {
    blendElapsed_ += dt;
    const float u = math::Clamp01(blendElapsed_ / blendTime_);
    // Eases in and out: u = 0.25 gives 0.0625 * 2.5 = 0.156.
    const float w = u * u * (3 - 2 * u);
    if (u >= 1) {
      blending_ = false;
      Apply(target);
      return;
    }
    Pose p;
    p.position = math::Lerp(from_.position, target.position, w);
    p.rotation = math::Slerp(from_.rotation, target.rotation, w);
    p.fov = math::Lerp(from_.fov, target.fov, w);
    Apply(p);
    return;
  }
  Apply(target);
}

}  // namespace engine
