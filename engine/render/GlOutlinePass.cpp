#include "engine/render/GlRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GlFramebuffer.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// The outline pass: the outlined meshes' silhouettes go into a mask, four at a time (one to each
// channel), then a rim is drawn round each on the scene.

namespace engine {

using namespace gl;

void GlRenderer::DrawOutlines(const RenderSystem& rs, const Matrix4& viewProj, int width, int height,
                              RenderSystem::FrameStats& stats) {
  if (rs.Outlines().empty()) return;
  // Every outline's parts and its place on screen, grown by the rim.
  struct Shown {
    const Outline* outline;
    std::vector<MeshRenderer*> parts;
    std::vector<Instance> inst;
    std::vector<int> detail;
    int x0, y0, x1, y1;
  };
  std::vector<Shown> shown;
  for (const Outline* o : rs.Outlines()) {
    if (!o->IsShown() || o->Width() <= 0) continue;
    Shown s{o, {}, {}, {}, 0, 0, 0, 0};
    for (MeshRenderer* r : o->GetSceneObject().GetComponentsInChildren<MeshRenderer>())
      if (r->IsActiveAndEnabled() && r->GetMesh() && !r->GetMesh()->Indices().empty()) s.parts.push_back(r);
    if (s.parts.empty()) continue;
    s.inst.resize(s.parts.size());
    s.detail.resize(s.parts.size());
    ScreenBox box;
    for (std::size_t i = 0; i < s.parts.size(); ++i) {
      Vector3 lo, hi;
      Fill(*s.parts[i], s.parts[i]->GetTransform().LocalToWorld(), s.inst[i].model, s.inst[i].color, s.inst[i].params,
           lo, hi);
      s.detail[i] = ViewDetail(*s.parts[i]->GetMesh(), lo, hi);  // the silhouette as the scene drew it
      for (int k = 0; k < 8; ++k)
        box.Add(viewProj, Vector3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z), width, height);
    }
    box.Pixels(width, height, o->Width() + 2, s.x0, s.y0, s.x1, s.y1);
    if (s.x1 <= s.x0 || s.y1 <= s.y0) continue;
    shown.push_back(std::move(s));
  }
  if (shown.empty()) return;

  EnsureMask(width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  std::vector<float> quads;
  std::vector<Instance> inst;
  struct PartRun {
    const std::shared_ptr<const Mesh>* mesh;
    int first, count;
  };
  std::vector<std::vector<PartRun>> runs;  // per outline of the round: its parts, mesh by mesh
  // Four outlines at a time, one to each channel of the mask: one switch to the mask and back
  // per four (each switch makes the driver finish what was drawn before it).
  for (std::size_t first = 0; first < shown.size(); first += 4) {
    const std::size_t last = std::min(first + 4, shown.size());
    // Clear where the rims will read: their boxes grown once more by the rim's reach.
    int cx0 = width, cy0 = height, cx1 = 0, cy1 = 0;
    for (std::size_t k = first; k < last; ++k) {
      const int reach = static_cast<int>(std::ceil(shown[k].outline->Width())) + 1;
      cx0 = std::min(cx0, std::max(0, shown[k].x0 - reach));
      cy0 = std::min(cy0, std::max(0, shown[k].y0 - reach));
      cx1 = std::max(cx1, std::min(width, shown[k].x1 + reach));
      cy1 = std::max(cy1, std::min(height, shown[k].y1 + reach));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    glScissor(cx0, cy0, cx1 - cx0, cy1 - cy0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glUseProgram(maskProgram_);
    glUniformMatrix4fv(maskViewProjU_, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The round's parts in one instance buffer, each outline's grouped by mesh: one instanced
    // call per mesh of an outline.
    inst.clear();
    runs.assign(last - first, {});
    for (std::size_t k = first; k < last; ++k) {
      const Shown& s = shown[k];
      std::vector<std::pair<const std::shared_ptr<const Mesh>*, std::size_t>> byMesh;
      for (std::size_t i = 0; i < s.parts.size(); ++i)
        byMesh.push_back({&DetailMesh(s.parts[i]->GetMesh(), s.detail[i]), i});
      std::stable_sort(byMesh.begin(), byMesh.end(),
                       [](const auto& a, const auto& b) { return (*a.first)->Id() < (*b.first)->Id(); });
      for (const auto& [mesh, i] : byMesh) {
        auto& r = runs[k - first];
        if (r.empty() || *r.back().mesh != *mesh) r.push_back({mesh, static_cast<int>(inst.size()), 0});
        ++r.back().count;
        inst.push_back(s.inst[i]);
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, outlineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)), inst.data(), GL_STREAM_DRAW);
    quads.clear();
    for (std::size_t k = first; k < last; ++k) {
      const Shown& s = shown[k];
      const int channel = static_cast<int>(k - first);
      glColorMask(channel == 0, channel == 1, channel == 2, channel == 3);
      glScissor(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
      for (const PartRun& r : runs[k - first]) {
        DrawBatch(Gpu(*r.mesh), outlineVbo_, r.first, r.count, nullptr);
        stats.drawCalls += instancing_ ? 1 : r.count;
      }
      // The rim's quad over the outline's box: corners in clip space, colour, channel, width.
      const Color c = s.outline->GetColor();
      const float nx0 = 2.0f * float(s.x0) / float(width) - 1, nx1 = 2.0f * float(s.x1) / float(width) - 1;
      const float ny0 = 2.0f * float(s.y0) / float(height) - 1, ny1 = 2.0f * float(s.y1) / float(height) - 1;
      const float corner[6][2] = {{nx0, ny0}, {nx1, ny0}, {nx1, ny1}, {nx0, ny0}, {nx1, ny1}, {nx0, ny1}};
      for (const auto& q : corner)
        quads.insert(quads.end(), {q[0], q[1], c.r, c.g, c.b, c.a, float(channel), s.outline->Width()});
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The rims round them, on the scene, in the outlines' order.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(rimProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, maskTex_);
    glUniform1i(rimU_.mask, 0);
    glUniform2f(rimU_.size, float(width), float(height));
    glBindVertexArray(rimVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rimVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 8));
    stats.drawCalls++;
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GlRenderer::EnsureMask(int width, int height) {
  if (maskTex_ && maskW_ == width && maskH_ == height) return;
  detail::TextureStorage(maskTex_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_NEAREST, false);
  detail::BuildFramebuffer(maskFbo_, {{GL_COLOR_ATTACHMENT0, maskTex_, true}},
                           fmt::format("Outline mask of {}x{}", width, height));
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  maskW_ = width;
  maskH_ = height;
}

}  // namespace engine
