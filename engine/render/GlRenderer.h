#pragma once
// The GL ES 3 renderer behind RenderSystem: an SDL2 window or an offscreen (pbuffer) context,
// the passes of a frame, and reading the picture back. GlRenderer.cpp holds the context, the
// GPU meshes and the order of the passes; each pass is in a file of its own (GlShadowPass,
// GlOpaquePass, GlDecalPass, GlLinePass, GlOutlinePass, GlResolvePass, GlParticlePass), the
// shaders in shaders/*.glsl.

#include "engine/math/Math.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Window;

namespace engine {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class Transform;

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

  // Draws the scene of `camera` (may be null: only the sky) for a screen of width × height, at
  // the settings' render scale: a smaller scene is stretched onto the screen's own pixels, where
  // the overlay is drawn next.
  void DrawScene(const RenderSystem& rs, const Camera* camera, int width, int height, RenderSystem::FrameStats& stats);
  QuadBatch& Quads() { return *quads_; }
  // Resolves the drawn frame (multisampled or not) into the picture screenshots read and the
  // window shows. Call after the overlay, before ReadPixels and Present.
  void Resolve(int width, int height);
  // The resolved picture, top row first, alpha 255.
  Texture ReadPixels(int width, int height);
  // Samples per pixel of the frame drawn last (1: no multisampling).
  int Samples() const { return targetSamples_ < 1 ? 1 : targetSamples_; }
  void Present();
  // "renderer, version" as the GL driver names them.
  const std::string& Name() const { return name_; }

  // Pass timing (RenderSettings::timePasses): the clock starts at StartPasses; each EndPass
  // finishes the GL work so far and adds the time since the previous mark to `slot`.
  void StartPasses(bool on);
  void EndPass(RenderSystem::FrameStats::PassTime& slot);

 private:
  bool timing_ = false;
  double passMark_ = 0, passMainMark_ = 0, passWorkMark_ = 0;
  std::string name_;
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
  static_assert(sizeof(Instance) == 24 * sizeof(float), "an instance as the vertex layout reads it");
  // One opaque or see-through mesh renderer as the batches keep it between frames.
  struct Item {
    MeshRenderer* renderer = nullptr;
    const Transform* transform = nullptr;
    std::uint64_t transformVersion = 0, rendererVersion = 0;
    Instance inst;
    Vector3 lo{0.0f}, hi{0.0f};  // world box of the mesh's bounds
    bool caster = false;
  };
  // The opaque renderers of one mesh, drawn instanced. The item list is built when the set of
  // drawables changes; the visible and caster lists when something moved or the view changed,
  // and only then uploaded to the batch's own instance buffers.
  // A run of a batch's instances drawn with one level of detail of its mesh (0 the mesh itself,
  // 1.. its coarser versions).
  struct Run {
    int detail = 0, first = 0, count = 0;
  };
  static_assert(sizeof(Run) == 3 * sizeof(int), "a run compared byte for byte");
  // A merge's members as they were merged: renderer, its version, its transform's version.
  using MergeKey = std::vector<std::tuple<const MeshRenderer*, std::uint64_t, std::uint64_t>>;
  struct Batch {
    std::shared_ptr<const Mesh> mesh;
    MergeKey merged;  // empty unless the mesh is a merge of these renderers
    std::vector<Item> items;
    std::vector<Instance> visible, casters;  // grouped by level of detail, each group nearest first
    std::vector<Run> visibleRuns, casterRuns;
    std::vector<Vector3> visibleLo, visibleHi;  // world boxes of `visible`, for the decal pass
    unsigned visibleVbo = 0, casterVbo = 0;
  };
  // The mesh a batch's run draws.
  static const std::shared_ptr<const Mesh>& DetailMesh(const std::shared_ptr<const Mesh>& mesh, int detail);
  // The level of detail for a world box of size `across` (its diagonal) seen `pixelsPerUnit`
  // pixels to a unit.
  static int DetailFor(const Mesh& mesh, float across, float pixelsPerUnit);
  // Pixels per world unit at a distance of one unit from the camera (the view's scale).
  float viewScale_ = 1;
  Vector3 viewPos_{0.0f};
  // Level of detail of a box seen from the main camera.
  int ViewDetail(const Mesh& mesh, const Vector3& lo, const Vector3& hi) const;
  std::vector<Batch> batches_;
  // Static renderers merged into the meshes of batches whose single item has no renderer.
  struct StaticMember {
    MeshRenderer* renderer = nullptr;
    const Transform* transform = nullptr;
    std::uint64_t transformVersion = 0, rendererVersion = 0;
  };
  std::vector<StaticMember> staticMembers_;
  std::unordered_set<const MeshRenderer*> unmerged_;  // merged ones that moved or changed after all
  // Merges the members into one batch, or takes the merge of the same members from `spare`.
  void MergeStatic(const std::vector<MeshRenderer*>& members, bool caster, std::map<MergeKey, Batch>& spare);
  std::vector<Item> clearItems_;  // see-through renderers, drawn one by one far to near
  std::uint64_t builtMeshSet_ = 0, seenTransforms_ = 0, seenRenderers_ = 0;
  Matrix4 culledViewProj_{0.0f}, culledLightViewProj_{0.0f};
  bool culledShadows_ = false;
  int batchBuilds_ = 0;
  void RebuildBatches(const RenderSystem& rs);
  // Refreshes moved or changed items; false when a renderer changed its mesh or its opacity
  // (the batches must be rebuilt).
  bool RefreshItems(bool& anyChanged);
  std::vector<Instance> cullVisible_, cullCasters_;  // Cull's lists before they replace a batch's
  std::vector<Run> cullVisibleRuns_, cullCasterRuns_;
  // Puts the fresh list and runs in place of the kept ones and uploads them to `vbo` when they
  // differ; false when they were the same (nothing uploaded).
  bool Replace(std::vector<Instance>& fresh, std::vector<Run>& freshRuns, std::vector<Instance>& kept,
               std::vector<Run>& keptRuns, unsigned vbo);
  void Cull(const Matrix4& viewProj, const Vector3& camPos, bool shadows, const Matrix4& lightViewProj,
            const Matrix4& shadowedView, const Vector3& lightSweep, float shadowTexel);
  void PointInstances(unsigned vbo, std::size_t first);
  void DrawBatch(GpuMesh& m, unsigned vbo, int first, int count, RenderSystem::FrameStats* stats);
  void DrawRuns(const Batch& b, unsigned vbo, const std::vector<Run>& runs, RenderSystem::FrameStats* stats);

  // The scene's passes into a target of width × height (the scene's own size).
  void DrawView(const RenderSystem& rs, const Camera* camera, int width, int height, RenderSystem::FrameStats& stats);
  GpuMesh& Gpu(const std::shared_ptr<const Mesh>& mesh);
  void EnsureTarget(int width, int height, int samples, bool smooth);

  // Shadow pass (GlShadowPass.cpp): where the map lies this frame, and drawing it.
  struct ShadowView {
    bool on = false;
    int size = 0;        // texels across
    float texel = 1;     // world units per texel
    float distance = 0;  // shadows reach this far from the camera
    Vector3 lightDir{0, -1, 0};
    Matrix4 lightViewProj{1.0f}, shadowedView{1.0f};
    Vector3 sweep{0.0f};  // a caster's box swept along the light across the map
  };
  // The map is drawn again only when its casters, the light's view of them or its size changed:
  // the still casters (those in merges) into stillTex_, the others over a copy of it in shadowTex_.
  bool stillStale_ = true, movingStale_ = true;
  unsigned stillFbo_ = 0, stillTex_ = 0;
  unsigned shadowSampled_ = 0;  // the map the opaque pass reads
  Matrix4 shadowDrawnFor_{0.0f};
  int shadowDrawnSize_ = 0;
  static ShadowView PlaceShadowMap(const RenderSettings& set, const Camera* camera, const Light* light);
  // False when the map drawn before still holds.
  bool DrawShadowMap(const ShadowView& shadow, RenderSystem::FrameStats& stats);
  void EnsureShadowMap(int size);
  // Opaque and see-through passes (GlOpaquePass.cpp). DrawOpaque returns the lit program it
  // set up, which the see-through pass draws with.
  std::vector<std::pair<float, std::size_t>> drawOrder_;  // distance, batch
  unsigned DrawOpaque(const RenderSettings& set, const Camera& camera, const Matrix4& viewProj, const Light* light,
                      const ShadowView& shadow, RenderSystem::FrameStats& stats);
  void DrawSeeThrough(unsigned program, const Matrix4& viewProj, const Vector3& camPos, RenderSystem::FrameStats& stats);
  void DrawInstances(GpuMesh& m, const std::vector<Instance>& instances, RenderSystem::FrameStats* stats);
  bool instancing_ = true;
  bool details_ = true;  // RenderSettings::detailLevels
  bool mergeStill_ = true;  // RenderSettings::mergeStill
  int triangles_ = 0;  // mesh triangles sent this frame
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

  // The scene is drawn into sceneFbo_ (multisampled when asked), then resolved into outFbo_,
  // which screenshots read; the window copies outFbo_ to its own surface when it presents.
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, outFbo_ = 0, outColor_ = 0, outDepth_ = 0;
  unsigned drawFbo_ = 0;   // the one the scene is drawn into: sceneFbo_ when multisampled, edgeFbo_
                           // when its edges are smoothed on the way to outFbo_, else outFbo_
  // The scene before the edge-smoothing pass: a colour texture and outFbo_'s own depth.
  unsigned edgeFbo_ = 0, edgeTex_ = 0, smoothProgram_ = 0, smoothVao_ = 0;
  int edgeW_ = 0, edgeH_ = 0, smoothTexU_ = -1, smoothTexelU_ = -1;
  bool resolved_ = false;  // this frame's scene is already in outFbo_
  // Pixels (x0, y0 inclusive, x1, y1 exclusive) whose depth is resolved with the colour.
  struct DepthBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  void ResolveInto(int width, int height, const DepthBox* depth);
  // The screen box the particles may cover; false when there are none on screen.
  bool ParticlesOnScreen(const RenderSystem& rs, const Matrix4& viewProj, int width, int height, int& x0, int& y0,
                         int& x1, int& y1) const;
  int targetW_ = 0, targetH_ = 0, targetSamples_ = -1, maxSamples_ = 1;
  // A scene drawn smaller than the screen is stretched onto the screen's own pixels: offscreen
  // screenFbo_, in the window its own surface (no copy left to make when it presents). The
  // overlay and the read-back use that picture then.
  void Upscale(int width, int height);
  // Writes every pixel of `fbo`'s width × height from `texture` with `program` (a triangle over
  // the target, SmoothVertex): the texture at unit 0 in `texU`, one pixel's share of the target
  // (1 / its size) in `perPixelU`.
  void FillFrom(unsigned fbo, unsigned texture, unsigned program, int texU, int perPixelU, int width, int height);
  unsigned ScreenTarget() const { return !upscaled_ ? outFbo_ : isWindow_ ? 0 : screenFbo_; }
  unsigned screenFbo_ = 0, screenColor_ = 0, stretchProgram_ = 0;
  int stretchTexU_ = -1, stretchScaleU_ = -1;
  int screenW_ = 0, screenH_ = 0;
  bool upscaled_ = false;
  float pixelScale_ = 1;  // scene pixels per screen pixel (sizes given in screen pixels follow it)
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;

  unsigned decalProgram_ = 0, depthProgram_ = 0, lineProgram_ = 0;
  // Uniform places of the programs, looked up once when they are made.
  struct MeshUniforms {
    int viewProj = -1, lightViewProj = -1, decal = -1, lightDir = -1, lightColor = -1, ambient = -1,
        shadowStrength = -1, shadowMap = -1, shadowDistance = -1, cameraPos = -1, cameraFwd = -1, fog = -1,
        fogColor = -1, groundAmbient = -1, shadowTexel = -1, exposure = -1;
  };
  // The lit mesh programs, one per set of features (kShadows | kSoft | kLinear | kHemisphere),
  // compiled when first used.
  struct MeshProgram {
    unsigned program = 0;
    MeshUniforms u;
  };
  std::unordered_map<int, MeshProgram> meshPrograms_;
  const MeshProgram& Program(int features);
  // Outline pass (GlOutlinePass.cpp): the masks before the scene, the rims after it.
  unsigned maskProgram_ = 0, rimProgram_ = 0, rimVao_ = 0, rimVbo_ = 0, outlineVbo_ = 0;
  int maskW_ = 0, maskH_ = 0, maskViewProjU_ = -1;
  struct Mask {
    unsigned fbo = 0, tex = 0;
  };
  std::vector<Mask> masks_;  // one per round of four outlines
  struct OutlineRound {
    std::vector<float> quads;  // the rims' quads, 8 floats a corner
  };
  std::vector<OutlineRound> outlineRounds_;  // this frame's, one per mask
  struct RimUniforms {
    int mask = -1, size = -1;
  } rimU_;
  void EnsureMasks(int width, int height, std::size_t count);
  void DrawOutlineMasks(const RenderSystem& rs, const Matrix4& viewProj, int width, int height,
                        RenderSystem::FrameStats& stats);
  void DrawOutlines(int width, int height, RenderSystem::FrameStats& stats);
  struct DecalUniforms {
    int viewProj = -1, lightViewProj = -1, decal = -1, tex = -1, tint = -1, dir = -1, fog = -1, fogColor = -1,
        cameraPos = -1;
  } decalU_;
  int depthViewProjU_ = -1, lineViewProjU_ = -1;
  unsigned instanceVbo_ = 0, lineVao_ = 0, lineVbo_ = 0, whiteTex_ = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unique_ptr<QuadBatch> quads_;
};

}  // namespace engine
