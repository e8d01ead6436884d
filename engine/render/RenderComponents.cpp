// Registration of the drawable components with the render system while they are enabled.
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Textures.h"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

// Looks up the named mesh only if the one held is missing or has another name; an empty name keeps
// whatever mesh was set in code. If the lookup fails, the error is logged and the component still
// registers, with mesh_ empty.
void MeshRenderer::OnEnable() {
  if (!meshName_.empty() && (!mesh_ || mesh_->Name() != meshName_)) {
    mesh_ = Mesh::Builtin(meshName_);
    if (!mesh_)
      Log::Error(fmt::format("MeshRenderer on '{}': field 'mesh': no built-in mesh '{}' (Box, Sphere, Cylinder, "
                             "Capsule, Plane)",
                             GetSceneObject().Path(), meshName_));
  }
  GetEngine().GetModule<RenderSystem>().Add(this);
}
void MeshRenderer::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }
void Light::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }
void Light::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }
void LineRenderer::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }
void LineRenderer::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }
// A texture already set wins over the path. After a failed load texture_ stays empty, so the next
// enable tries again.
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

// Growing adds points at the origin, shrinking drops the last ones, and a negative count gives an
// empty line.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0.0f)); }

Vector3 LineRenderer::GetPosition(int index) const {
  // Checked before the cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= PositionCount())
    throw Error(fmt::format("LineRenderer on '{}': point {} of {} does not exist", Name(), index, PositionCount()));
  return positions_[static_cast<std::size_t>(index)];
}

// Does not grow the line: SetPositionCount has to make room first.
void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= PositionCount())
    throw Error(fmt::format("LineRenderer on '{}': point {} of {} does not exist", Name(), index, PositionCount()));
  positions_[static_cast<std::size_t>(index)] = position;
}

void RenderEnvironment::Apply() {
  RenderSettings& s = GetEngine().GetModule<RenderSystem>().Settings();
  s.skyColor = skyColor;
  s.ambient = ambient;
  s.fog.enabled = fogEnabled;
  s.fog.color = fogColor;
  s.fog.start = fogStart;
  s.fog.end = fogEnd;
  s.shadowDistance = shadowDistance;
}

// Takes a world point into the projector's frame, then divides by its size: with a width of 3, a
// point 1.5 to the side lands at 0.5. The object's own scale is left out, so only size_ and depth_
// set the extent.
Matrix4 DecalProjector::WorldToProjector() const {
  const Transform& t = GetTransform();
  const Matrix4 world = math::TRS(t.Position(), t.Rotation(), Vector3(1.0f));
  // The floor prevents a division by zero for a flat or empty projector.
  const Vector3 s(std::max(size_.x, 1e-6f), std::max(size_.y, 1e-6f), std::max(depth_, 1e-6f));
  // The right-hand matrix acts first, so the scaling happens along the projector's own axes.
  return glm::scale(Matrix4(1.0f), Vector3(1.0f) / s) * glm::inverse(world);
}

}  // namespace engine
