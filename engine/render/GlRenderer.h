#pragma once
// The GL ES 3 renderer behind RenderSystem: an SDL2 window or an offscreen (pbuffer) context,
// the shadow, scene and overlay passes, and reading the picture back.

#include "engine/math/Math.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderSystem.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Window;

namespace engine {

class Camera;
class Mesh;

class GlRenderer {
 public:
  // Window: a visible, maybe resizable window of `width` × `height`; otherwise a context with no
  // display that draws into its own framebuffer. Throws engine::Error when SDL or GL fail.
  GlRenderer(bool window, const WindowOptions& options, int width, int height);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool IsWindow() const { return window_ != nullptr && isWindow_; }
  SDL_Window* Window() const { return window_; }
  // Size the window's GL surface has now (window mode).
  void DrawableSize(int& width, int& height) const;

  // Draws the scene of `camera` (may be null: only the sky) into a target of width × height.
  void DrawScene(const RenderSystem& rs, const Camera* camera, int width, int height, RenderSystem::FrameStats& stats);
  QuadBatch& Quads() { return *quads_; }
  // The target's picture, top row first, alpha 255.
  Texture ReadPixels(int width, int height);
  void Present();

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
    std::weak_ptr<const Mesh> mesh;
  };
  struct Instance {
    float model[16];
    float color[4];
    float params[4];  // receive shadows, flat, unlit, -
  };
  struct Batch {
    std::shared_ptr<const Mesh> mesh;
    std::vector<Instance> all, casters;
    std::vector<float> distance;
    std::vector<Vector3> boundsMin, boundsMax;  // world boxes of `all`, for the decal pass
  };
  std::vector<Batch> batches_;  // this frame's opaque meshes
  GpuMesh& Gpu(const std::shared_ptr<const Mesh>& mesh);
  void EnsureTarget(int width, int height);
  void EnsureShadowMap(int size);
  void DrawInstances(GpuMesh& m, const std::vector<Instance>& instances, RenderSystem::FrameStats* stats);
  bool instancing_ = true;
  void DrawDecals(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj, int width, int height,
                  RenderSystem::FrameStats& stats);
  void DrawLines(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj, RenderSystem::FrameStats& stats);
  void DrawParticles(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj, RenderSystem::FrameStats& stats);
  unsigned particleProgram_ = 0, particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  int particleIndexCapacity_ = 0;  // particles the index buffer covers
  struct ParticleUniforms {
    int viewProj = -1, fog = -1, fogColor = -1, cameraPos = -1;
  } particleU_;
  std::vector<float> particleVerts_;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool isWindow_ = false;
  std::uint64_t contextId_ = 0;

  unsigned fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  int targetW_ = 0, targetH_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;

  unsigned meshProgram_ = 0, shadowedProgram_ = 0, decalProgram_ = 0, depthProgram_ = 0, lineProgram_ = 0;
  unsigned instanceVbo_ = 0, lineVao_ = 0, lineVbo_ = 0, whiteTex_ = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unique_ptr<QuadBatch> quads_;
};

}  // namespace engine
