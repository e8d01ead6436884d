/*
 * Resolves a renderer's mesh name when it is enabled, registers it with RenderSystem, and stamps
 * changes from one counter shared by all renderers.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

#include <fmt/format.h>

namespace engine {

namespace {
std::uint64_t g_latest = 1;
}

void MeshRenderer::Changed() { version_ = ++g_latest; }
std::uint64_t MeshRenderer::LatestVersion() { return g_latest; }

void MeshRenderer::OnEnable() {
  // SetMesh keeps name and mesh in step, so a mesh set in code is not looked up here. An unknown
  // name leaves the mesh null, yet the renderer is still registered.
  if (!meshName_.empty() && (!mesh_ || mesh_->Name() != meshName_)) {
    mesh_ = Mesh::Builtin(meshName_);
    if (!mesh_)
      Log::Error(fmt::format("MeshRenderer on '{}': field 'mesh': no built-in mesh '{}' (Box, Sphere, Cylinder, "
                             "Capsule, Plane)",
                             GetSceneObject().Path(), meshName_));
  }
  Changed();
  GetEngine().GetModule<RenderSystem>().Add(this);
}

void MeshRenderer::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

}  // namespace engine
