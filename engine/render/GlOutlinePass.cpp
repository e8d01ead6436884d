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

// The outline pass: the outlined meshes' silhouettes go into masks, four outlines to a mask (one
// to each channel), then a rim is drawn round each on the scene. The masks are drawn before the
// scene, so reading them costs no wait: a switch of framebuffer in the middle of the scene made
// the driver finish all that was drawn before it.

namespace engine {

using namespace gl;

void GlRenderer::DrawOutlineMasks(const RenderSystem& rs, const Matrix4& viewProj, int width, int height,
                                  RenderSystem::FrameStats& stats) {
  outlineRounds_.clear();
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
  // The rim's width is given in screen pixels; a scene drawn smaller gets it in its own (a
  // pixel at least, so a thin rim does not vanish).
  const auto rimOf = [this](const Outline& o) { return std::max(std::min(1.0f, o.Width()), o.Width() * pixelScale_); };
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
    box.Pixels(width, height, rimOf(*o) + 2, s.x0, s.y0, s.x1, s.y1);
    if (s.x1 <= s.x0 || s.y1 <= s.y0) continue;
    shown.push_back(std::move(s));
  }
  if (shown.empty()) return;

  const std::size_t rounds = (shown.size() + 3) / 4;
  EnsureMasks(width, height, rounds);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Each outline writes 1 to its own channel and 0 to the others; the greater value stays, so
  // the outlines of a round share one mask and one draw call per mesh.
  glEnable(GL_BLEND);
  glBlendEquation(GL_MAX);
  glUseProgram(maskProgram_);
  glUniformMatrix4fv(maskViewProjU_, 1, GL_FALSE, glm::value_ptr(viewProj));
  std::vector<std::pair<const std::shared_ptr<const Mesh>*, const Instance*>> byMesh;
  std::vector<Instance> inst;
  for (std::size_t round = 0; round < rounds; ++round) {
    const std::size_t first = round * 4, last = std::min(first + 4, shown.size());
    OutlineRound out;
    // Clear where the rims will read: their boxes grown once more by the rim's reach.
    int cx0 = width, cy0 = height, cx1 = 0, cy1 = 0;
    byMesh.clear();
    for (std::size_t k = first; k < last; ++k) {
      Shown& s = shown[k];
      const int reach = static_cast<int>(std::ceil(rimOf(*s.outline))) + 1;
      cx0 = std::min(cx0, std::max(0, s.x0 - reach));
      cy0 = std::min(cy0, std::max(0, s.y0 - reach));
      cx1 = std::max(cx1, std::min(width, s.x1 + reach));
      cy1 = std::max(cy1, std::min(height, s.y1 + reach));
      const int channel = static_cast<int>(k - first);
      for (std::size_t i = 0; i < s.parts.size(); ++i) {
        s.inst[i].params[3] = float(channel);
        byMesh.push_back({&DetailMesh(s.parts[i]->GetMesh(), s.detail[i]), &s.inst[i]});
      }
      // The rim's quad over the outline's box: corners in clip space, colour, channel, width.
      const Color c = s.outline->GetColor();
      const float nx0 = 2.0f * float(s.x0) / float(width) - 1, nx1 = 2.0f * float(s.x1) / float(width) - 1;
      const float ny0 = 2.0f * float(s.y0) / float(height) - 1, ny1 = 2.0f * float(s.y1) / float(height) - 1;
      const float corner[6][2] = {{nx0, ny0}, {nx1, ny0}, {nx1, ny1}, {nx0, ny0}, {nx1, ny1}, {nx0, ny1}};
      for (const auto& q : corner)
        out.quads.insert(out.quads.end(), {q[0], q[1], c.r, c.g, c.b, c.a, float(channel), rimOf(*s.outline)});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, masks_[round].fbo);
    glScissor(cx0, cy0, cx1 - cx0, cy1 - cy0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The round's parts in one instance buffer, grouped by mesh: one instanced call per mesh.
    std::stable_sort(byMesh.begin(), byMesh.end(),
                     [](const auto& a, const auto& b) { return (*a.first)->Id() < (*b.first)->Id(); });
    inst.clear();
    for (const auto& [mesh, one] : byMesh) inst.push_back(*one);
    glBindBuffer(GL_ARRAY_BUFFER, outlineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)), inst.data(), GL_STREAM_DRAW);
    for (std::size_t i = 0; i < byMesh.size();) {
      std::size_t j = i;
      while (j < byMesh.size() && *byMesh[j].first == *byMesh[i].first) ++j;
      DrawBatch(Gpu(*byMesh[i].first), outlineVbo_, static_cast<int>(i), static_cast<int>(j - i), nullptr);
      stats.drawCalls += instancing_ ? 1 : static_cast<int>(j - i);
      i = j;
    }
    outlineRounds_.push_back(std::move(out));
  }
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GlRenderer::DrawOutlines(int width, int height, RenderSystem::FrameStats& stats) {
  if (outlineRounds_.empty()) return;
  // The rims round them, on the scene, in the outlines' order.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(rimProgram_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(rimU_.mask, 0);
  glUniform2f(rimU_.size, float(width), float(height));
  glBindVertexArray(rimVao_);
  glBindBuffer(GL_ARRAY_BUFFER, rimVbo_);
  for (std::size_t round = 0; round < outlineRounds_.size(); ++round) {
    const std::vector<float>& quads = outlineRounds_[round].quads;
    glBindTexture(GL_TEXTURE_2D, masks_[round].tex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 8));
    stats.drawCalls++;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GlRenderer::EnsureMasks(int width, int height, std::size_t count) {
  if (maskW_ != width || maskH_ != height) {
    for (Mask& m : masks_) {
      detail::TextureStorage(m.tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_NEAREST, false);
    }
    maskW_ = width;
    maskH_ = height;
  }
  while (masks_.size() < count) {
    Mask m;
    detail::TextureStorage(m.tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_NEAREST, false);
    detail::BuildFramebuffer(m.fbo, {{GL_COLOR_ATTACHMENT0, m.tex, true}},
                             fmt::format("Outline mask of {}x{}", width, height));
    masks_.push_back(m);
  }
}

}  // namespace engine
