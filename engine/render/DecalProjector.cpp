/*
 * Registers the projector with RenderSystem for as long as it is enabled, loading its picture on
 * enabling if none is set, and builds the matrix the decal pass uses to place that picture.
 */
#include "engine/render/DecalProjector.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Textures.h"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

void DecalProjector::OnEnable() {
  if (!texture_ && !texturePath_.empty()) {
    texture_ = Textures::Load(texturePath_);
    if (!texture_)
      Log::Error(fmt::format("DecalProjector on '{}': field 'texture': picture '{}' does not load",
                             GetSceneObject().Path(), texturePath_));
  }
  GetEngine().GetModule<RenderSystem>().Add(this);
}

void DecalProjector::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

Matrix4 DecalProjector::WorldToProjector() const {
  const Transform& t = GetTransform();
  const Matrix4 world = math::TRS(t.Position(), t.Rotation(), Vector3(1.0f));
  // The floor keeps the division below finite for a zero or negative size; a size of 4 scales by
  // 0.25, so a point 2 units off centre lands at 0.5.
  const Vector3 s(std::max(size_.x, 1e-6f), std::max(size_.y, 1e-6f), std::max(depth_, 1e-6f));
  return glm::scale(Matrix4(1.0f), Vector3(1.0f) / s) * glm::inverse(world);
}

}  // namespace engine
