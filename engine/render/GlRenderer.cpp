#include "engine/render/GlRenderer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContextState.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/GlShader.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include <chrono>
#include <cstring>
#include <ctime>

// The context, the GPU copies of meshes, the lit mesh programs and the order of a frame's
// passes; each pass is in a file of its own (GlShadowPass, GlOpaquePass, GlDecalPass,
// GlLinePass, GlOutlinePass, GlResolvePass, GlParticlePass).

namespace engine {

using namespace gl;

GlRenderer::GlRenderer(bool window, const WindowOptions& options, int width, int height) : isWindow_(window) {
  if (!window) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw Error(fmt::format("Cannot start SDL video ({}): {}", window ? "window" : "offscreen", SDL_GetError()));
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (window) {
    flags |= SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  } else {
    flags |= SDL_WINDOW_HIDDEN;
  }
  const int ww = window ? width : 16, wh = window ? height : 16;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
  if (!window_) {
    const std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error(fmt::format("Cannot open the {} window: {}", window ? "game" : "offscreen", err));
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string err = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error(fmt::format("Cannot make a GL ES 3.0 context: {}", err));
  }
  SDL_GL_MakeCurrent(window_, context_);
  contextId_ = detail::NewGlContextId();
  detail::SetCurrentGlContext(contextId_);
  if (window) {
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Info("No vsync here; the frame rate cap paces frames");
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
  }

  auto glText = [](GLenum what) {
    const auto* t = reinterpret_cast<const char*>(glGetString(what));
    return std::string(t ? t : "?");
  };
  name_ = glText(GL_RENDERER) + ", " + glText(GL_VERSION);
  Log::Info(fmt::format("GL {}: {}", window ? "window" : "offscreen", name_));

  const std::string version = "#version 300 es\n";
  decalProgram_ = detail::CompileProgram("decal", version + shaders::kMeshVertex, version + shaders::kDecalFragment);
  depthProgram_ = detail::CompileProgram("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment);
  lineProgram_ = detail::CompileProgram("line", shaders::kLineVertex, shaders::kLineFragment);
  particleProgram_ = detail::CompileProgram("particles", shaders::kParticleVertex, shaders::kParticleFragment);
  maskProgram_ = detail::CompileProgram("outline mask", shaders::kMaskVertex, shaders::kMaskFragment);
  maskViewProjU_ = U(maskProgram_, "uViewProj");
  rimProgram_ = detail::CompileProgram("outline rim", shaders::kRimVertex, shaders::kRimFragment);
  rimU_.mask = U(rimProgram_, "uMask");
  rimU_.size = U(rimProgram_, "uSize");
  smoothProgram_ = detail::CompileProgram("edge smoothing", shaders::kSmoothVertex, shaders::kSmoothFragment);
  smoothTexU_ = U(smoothProgram_, "uTex");
  smoothTexelU_ = U(smoothProgram_, "uTexel");
  stretchProgram_ = detail::CompileProgram("stretch", shaders::kSmoothVertex, shaders::kStretchFragment);
  stretchTexU_ = U(stretchProgram_, "uTex");
  stretchScaleU_ = U(stretchProgram_, "uScale");
  glGenVertexArrays(1, &smoothVao_);
  glGenVertexArrays(1, &rimVao_);
  glGenBuffers(1, &rimVbo_);
  glGenBuffers(1, &outlineVbo_);
  glBindVertexArray(rimVao_);
  glBindBuffer(GL_ARRAY_BUFFER, rimVbo_);
  EnableAttributes({{0, 2}, {1, 4}, {2, 2}}, 0);
  glBindVertexArray(0);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  decalU_.viewProj = U(decalProgram_, "uViewProj");
  decalU_.lightViewProj = U(decalProgram_, "uLightViewProj");
  decalU_.decal = U(decalProgram_, "uDecal");
  decalU_.tex = U(decalProgram_, "uTex");
  decalU_.tint = U(decalProgram_, "uTint");
  decalU_.dir = U(decalProgram_, "uDir");
  decalU_.fog = U(decalProgram_, "uFog");
  decalU_.fogColor = U(decalProgram_, "uFogColor");
  decalU_.cameraPos = U(decalProgram_, "uCameraPos");
  depthViewProjU_ = U(depthProgram_, "uLightViewProj");
  lineViewProjU_ = U(lineProgram_, "uViewProj");
  particleU_.viewProj = U(particleProgram_, "uViewProj");
  particleU_.fog = U(particleProgram_, "uFog");
  particleU_.fogColor = U(particleProgram_, "uFogColor");
  particleU_.cameraPos = U(particleProgram_, "uCameraPos");
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  EnableAttributes({{0, 3}, {1, 2}, {2, 4}}, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glBindVertexArray(0);
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  EnableAttributes({{0, 3}, {1, 4}}, 0);
  glBindVertexArray(0);
  whiteTex_ = detail::MakeWhiteTexture();
  quads_ = std::make_unique<QuadBatch>();
}

GlRenderer::~GlRenderer() {
  quads_.reset();  // its GL objects go before the context
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [features, prog] : meshPrograms_) glDeleteProgram(prog.program);
  glDeleteProgram(maskProgram_);
  glDeleteProgram(rimProgram_);
  glDeleteVertexArrays(1, &rimVao_);
  glDeleteProgram(smoothProgram_);
  glDeleteProgram(stretchProgram_);
  glDeleteVertexArrays(1, &smoothVao_);
  if (edgeFbo_) glDeleteFramebuffers(1, &edgeFbo_);
  if (edgeTex_) glDeleteTextures(1, &edgeTex_);
  glDeleteBuffers(1, &rimVbo_);
  glDeleteBuffers(1, &outlineVbo_);
  for (Mask& m : masks_) {
    glDeleteFramebuffers(1, &m.fbo);
    glDeleteTextures(1, &m.tex);
  }
  glDeleteProgram(decalProgram_);
  glDeleteProgram(depthProgram_);
  glDeleteProgram(lineProgram_);
  glDeleteProgram(particleProgram_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteBuffers(1, &particleIbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &instanceVbo_);
  for (Batch& b : batches_) {
    glDeleteBuffers(1, &b.visibleVbo);
    glDeleteBuffers(1, &b.casterVbo);
  }
  glDeleteBuffers(1, &lineVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteTextures(1, &whiteTex_);
  if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
  if (screenColor_) glDeleteRenderbuffers(1, &screenColor_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (outFbo_) glDeleteFramebuffers(1, &outFbo_);
  if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (outColor_) glDeleteTextures(1, &outColor_);
  if (outDepth_) glDeleteRenderbuffers(1, &outDepth_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (stillFbo_) glDeleteFramebuffers(1, &stillFbo_);
  if (stillTex_) glDeleteTextures(1, &stillTex_);
  detail::SetCurrentGlContext(0);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// The thread clock counts this thread's processor time; the process clock adds up all threads,
// including a software rasteriser's workers.
double CpuSeconds(clockid_t which) {
  timespec t{};
  clock_gettime(which, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// A steady clock, so setting the system time cannot make a pass negative.
double ClockSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

// Sets the marks that the first EndPass measures from, so it has to run before DrawScene. With
// `on` false, EndPass returns at once and the frame is not held up by glFinish.
void GlRenderer::StartPasses(bool on) {
  timing_ = on;
  if (!on) return;
  passMark_ = ClockSeconds();
  passMainMark_ = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  passWorkMark_ = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Adds the time since the last mark to the slot and moves the marks on, so consecutive passes
// share out the frame without gaps: marks at 10 ms and 14 ms give this slot 4 ms.
void GlRenderer::EndPass(RenderSystem::FrameStats::PassTime& slot) {
  if (!timing_) return;
  // GL queues its work, and without waiting here the time would be charged to a later pass.
  glFinish();
  const double now = ClockSeconds(), main = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double work = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  slot.wall += now - passMark_;
  slot.main += main - passMainMark_;
  // This can exceed the wall time: four threads busy for 2 ms make 8 ms of work.
  slot.work += work - passWorkMark_;
  passMark_ = now;
  passMainMark_ = main;
  passWorkMark_ = work;
}

// Asked in pixels, because on a high-density display the drawable can be larger than the window's
// nominal size.
void GlRenderer::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// Returns the mesh's vertex array and buffers, uploading them on first use. The lookup goes by id
// alone, so a change to a mesh that kept its id would not reach the GPU.
GlRenderer::GpuMesh& GlRenderer::Gpu(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->Id());
  if (it != meshes_.end()) return it->second;
  // Drop the GPU copies of meshes that no longer exist.
  for (auto i = meshes_.begin(); i != meshes_.end();) {
    // The cache holds a weak pointer and so does not keep meshes alive. Sweeping only when a new
    // mesh comes in leaves the common lookup cheap.
    if (i->second.mesh.expired()) {
      glDeleteVertexArrays(1, &i->second.vao);
      glDeleteBuffers(1, &i->second.vbo);
      glDeleteBuffers(1, &i->second.ibo);
      i = meshes_.erase(i);
    } else {
      ++i;
    }
  }
  GpuMesh g;
  g.mesh = mesh;
  g.count = static_cast<int>(mesh->Indices().size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
               mesh->Vertices().data(), GL_STATIC_DRAW);
  EnableAttributes(kVertexLayout, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint32_t)),
               mesh->Indices().data(), GL_STATIC_DRAW);
  // By default the instance attributes read the shared buffer, which DrawInstances fills;
  // DrawBatch points them elsewhere for its draws and then back here.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  EnableAttributes(kInstanceLayout, 1);
  glBindVertexArray(0);
  return meshes_.emplace(mesh->Id(), g).first->second;
}

// Uploads a short list made on the fly, such as a decal's hits, and draws it with the program in
// use. It relies on the mesh's instance attributes pointing at instanceVbo_, as Gpu sets them and
// DrawBatch restores them.
void GlRenderer::DrawInstances(GpuMesh& m, const std::vector<Instance>& inst, RenderSystem::FrameStats* stats) {
  if (inst.empty()) return;
  // A mesh of 300 indices drawn 5 times adds 500 triangles.
  triangles_ += static_cast<int>(inst.size()) * (m.count / 3);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (!instancing_) {
    for (const Instance& one : inst) {
      // Each upload replaces the buffer's contents as a whole, and GL keeps the earlier draw's
      // data intact until that draw is done.
      glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &one, GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, 1);
    }
    if (stats) {
      stats->drawCalls += static_cast<int>(inst.size());
      stats->instances += static_cast<int>(inst.size());
    }
    return;
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)), inst.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(inst.size()));
  if (stats) {
    stats->drawCalls++;
    stats->instances += static_cast<int>(inst.size());
  }
}

const GlRenderer::MeshProgram& GlRenderer::Program(int features) {
  auto it = meshPrograms_.find(features);
  if (it != meshPrograms_.end()) return it->second;
  std::string defines = "#version 300 es\n";
  if (features & kShadows) defines += "#define SHADOWS 1\n";
  if (features & kSoft) defines += "#define SOFT 1\n";
  if (features & kLinear) defines += "#define LINEAR 1\n";
  if (features & kHemisphere) defines += "#define HEMISPHERE 1\n";
  MeshProgram m;
  m.program = detail::CompileProgram(fmt::format("mesh ({})", features).c_str(), defines + shaders::kMeshVertex,
                                     defines + shaders::kMeshFragment);
  const GLuint prog = m.program;
  MeshUniforms& u = m.u;
  u.viewProj = U(prog, "uViewProj");
  u.lightViewProj = U(prog, "uLightViewProj");
  u.decal = U(prog, "uDecal");
  u.lightDir = U(prog, "uLightDir");
  u.lightColor = U(prog, "uLightColor");
  u.ambient = U(prog, "uAmbient");
  u.groundAmbient = U(prog, "uGroundAmbient");
  u.exposure = U(prog, "uExposure");
  u.shadowStrength = U(prog, "uShadowStrength");
  u.shadowMap = U(prog, "uShadowMap");
  u.shadowDistance = U(prog, "uShadowDistance");
  u.shadowTexel = U(prog, "uShadowTexel");
  u.cameraPos = U(prog, "uCameraPos");
  u.cameraFwd = U(prog, "uCameraFwd");
  u.fog = U(prog, "uFog");
  u.fogColor = U(prog, "uFogColor");
  return meshPrograms_.emplace(features, m).first->second;
}

// GL ES 3.0 has no draw call that starts at a given instance, so a run is reached by shifting the
// attribute pointers: record 10 begins 960 bytes in. The mesh's vertex array has to be bound
// already.
void GlRenderer::PointInstances(unsigned vbo, std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  PointAttributes(kInstanceLayout, first * sizeof(Instance));
}

// Draws `count` records, from `first` on, of a buffer filled earlier. Both paths end by pointing
// the vertex array back at instanceVbo_; without that, the next DrawInstances of this mesh would
// read the wrong buffer.
void GlRenderer::DrawBatch(GpuMesh& m, unsigned vbo, int first, int count, RenderSystem::FrameStats* stats) {
  if (count <= 0) return;
  triangles_ += count * (m.count / 3);
  glBindVertexArray(m.vao);
  if (!instancing_) {
    for (int i = 0; i < count; ++i) {
      PointInstances(vbo, static_cast<std::size_t>(first + i));
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, 1);
    }
    PointInstances(instanceVbo_, 0);
    if (stats) {
      stats->drawCalls += count;
      stats->instances += count;
    }
    return;
  }
  PointInstances(vbo, static_cast<std::size_t>(first));
  glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, count);
  PointInstances(instanceVbo_, 0);
  if (stats) {
    stats->drawCalls++;
    stats->instances += count;
  }
}

// A run is a stretch of records with the same level of detail, so with instancing a batch takes
// one draw per level in view.
void GlRenderer::DrawRuns(const Batch& b, unsigned vbo, const std::vector<Run>& runs, RenderSystem::FrameStats* stats) {
  for (const Run& r : runs) DrawBatch(Gpu(DetailMesh(b.mesh, r.detail)), vbo, r.first, r.count, stats);
}

void GlRenderer::DrawScene(const RenderSystem& rs, const Camera* camera, int width, int height,
                           RenderSystem::FrameStats& stats) {
  int sceneW = width, sceneH = height;
  rs.Settings().SceneSize(width, height, sceneW, sceneH);
  stats.sceneWidth = sceneW;
  stats.sceneHeight = sceneH;
  pixelScale_ = float(sceneH) / float(std::max(1, height));
  upscaled_ = false;
  DrawView(rs, camera, sceneW, sceneH, stats);
  if (sceneW != width || sceneH != height) Upscale(width, height);
  EndPass(stats.passes.upscale);
}

// A frame's passes in order: batches brought up to date and culled, the shadow map, the opaque
// surfaces, decals, lines, see-through surfaces, outlines, the resolve (or edge smoothing), then
// particles on the resolved picture (the overlay follows, drawn by RenderSystem).
void GlRenderer::DrawView(const RenderSystem& rs, const Camera* camera, int width, int height,
                          RenderSystem::FrameStats& stats) {
  const RenderSettings& set = rs.Settings();
  instancing_ = set.instancing;
  if (details_ != set.detailLevels) culledViewProj_ = Matrix4(0.0f);  // cull again
  details_ = set.detailLevels;
  triangles_ = 0;

  bool moved = false;
  const bool remerge = mergeStill_ != set.mergeStill;
  mergeStill_ = set.mergeStill;
  if (remerge || rs.MeshSetVersion() != builtMeshSet_ || !RefreshItems(moved)) {
    RebuildBatches(rs);
    moved = true;
    ++batchBuilds_;
  }
  stats.batchBuilds = batchBuilds_;

  const Vector3 camPos = camera ? camera->GetTransform().Position() : Vector3(0.0f);
  const Light* light = nullptr;
  for (const Light* l : rs.Lights())
    if (l->IsActiveAndEnabled()) {
      light = l;
      break;
    }

  const ShadowView shadow = PlaceShadowMap(set, camera, light);
  if (camera) {
    viewPos_ = camPos;
    viewScale_ = float(height) / (2.0f * std::tan(camera->FieldOfView() * 0.5f * Deg2Rad));
  }
  const Matrix4 viewProj = camera ? camera->ProjectionMatrix() * camera->ViewMatrix() : Matrix4(1.0f);
  if (camera && (moved || viewProj != culledViewProj_ || shadow.on != culledShadows_ ||
                 (shadow.on && shadow.lightViewProj != culledLightViewProj_)))
    Cull(viewProj, camPos, shadow.on, shadow.lightViewProj, shadow.shadowedView, shadow.sweep, shadow.texel);
  EndPass(stats.passes.prepare);

  if (camera) {
    DrawOutlineMasks(rs, viewProj, width, height, stats);
    EndPass(stats.passes.outlines);
  }
  if (shadow.on) {
    if (DrawShadowMap(shadow, stats)) stats.shadowMapDrawn = true;
    EndPass(stats.passes.shadow);
  } else {
    stillStale_ = movingStale_ = true;  // the maps are not kept up to date while shadows are off
  }

  // Main pass.
  EnsureTarget(width, height, set.msaaSamples, set.smoothEdges);
  resolved_ = false;
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(set.skyColor.r, set.skyColor.g, set.skyColor.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera) {  // only the sky: the overlay goes onto the finished picture
    ResolveInto(width, height, nullptr);
    return;
  }

  const unsigned meshProgram = DrawOpaque(set, *camera, viewProj, light, shadow, stats);
  EndPass(stats.passes.opaque);
  DrawDecals(rs, *camera, viewProj, width, height, stats);
  EndPass(stats.passes.decals);
  DrawLines(rs, *camera, viewProj, stats);
  EndPass(stats.passes.lines);
  DrawSeeThrough(meshProgram, viewProj, camPos, stats);
  EndPass(stats.passes.seeThrough);
  DrawOutlines(width, height, stats);
  EndPass(stats.passes.outlines);
  // Particles and the overlay are soft or pixel-aligned and gain nothing from multisampling but
  // would pay it for every sample they blend: they go onto the resolved picture, whose depth
  // comes along for the particles' depth test.
  DepthBox particles;
  const bool anyParticles =
      ParticlesOnScreen(rs, viewProj, width, height, particles.x0, particles.y0, particles.x1, particles.y1);
  ResolveInto(width, height, anyParticles ? &particles : nullptr);  // their depth test needs the depth
  EndPass(stats.passes.resolve);
  DrawParticles(rs, *camera, viewProj, stats);
  EndPass(stats.passes.particles);
  glBindVertexArray(0);
  stats.triangles = triangles_;
}

Texture GlRenderer::ReadPixels(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (outFbo_) glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenTarget());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL reads bottom row first; pictures keep the top row first.
  std::vector<std::uint8_t> out(px.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<std::size_t>(y) * row], &px[static_cast<std::size_t>(height - 1 - y) * row], row);
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return Texture(width, height, std::move(out));
}

void GlRenderer::Present() {
  if (isWindow_) {
    // The resolved picture onto the window's surface.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (outFbo_ && !upscaled_) {  // an upscaled scene and the overlay are on the surface already
      glBindFramebuffer(GL_READ_FRAMEBUFFER, outFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, std::min(w, targetW_), std::min(h, targetH_), 0, 0, std::min(w, targetW_),
                        std::min(h, targetH_), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    SDL_GL_SwapWindow(window_);
  } else {
    glFinish();  // the frame is done when its time is taken
  }  // the frame is done when its time is taken
}

}  // namespace engine
