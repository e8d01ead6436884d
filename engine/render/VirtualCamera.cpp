/*
 * Registers the camera with RenderSystem while it is enabled and moves its transform in two steps.
 * The follow step comes first, because the look-at step aims from the new position.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint64_t g_activation = 0;

float DampFactor(float damping, float dt) {
  if (damping <= 0) return 1.0f;
  if (dt <= 0) return 0.0f;
  // With damping 0.5 and dt 0.5 this is 1 - e^-1, about 0.63. Toward a still target, two half
  // steps cover the same way as one whole step.
  return 1.0f - std::exp(-dt / damping);
}
}  // namespace

void VirtualCamera::OnEnable() {
  activation_ = ++g_activation;
  GetEngine().GetModule<RenderSystem>().Add(this);
}
void VirtualCamera::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

void VirtualCamera::UpdatePose(float dt, bool snap) {
  Transform& t = GetTransform();
  if (Transform* f = follow_.Get()) {
    const Vector3 offset = followInTargetSpace_ ? f->Rotation() * followOffset_ : followOffset_;
    const Vector3 desired = f->Position() + offset;
    t.SetPosition(math::Lerp(t.Position(), desired, snap ? 1.0f : DampFactor(followDamping_, dt)));
  }
  if (Transform* l = lookAt_.Get()) {
    const Vector3 dir = l->Position() + lookAtOffset_ - t.Position();
    // A target at the camera's own position gives no direction, so the rotation stays.
    if (glm::length(dir) > 1e-6f) {
      const Quaternion desired = math::LookRotation(dir);
      t.SetRotation(math::Slerp(t.Rotation(), desired, snap ? 1.0f : DampFactor(lookAtDamping_, dt)));
    }
  }
}

}  // namespace engine
