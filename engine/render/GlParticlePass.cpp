#include "engine/render/GlRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/ParticleSystem.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// The particle pass: camera-facing quads, systems far to near, alpha-blended particles sorted
// far to near within their system; drawn on the resolved picture.

namespace engine {

using namespace gl;

bool GlRenderer::ParticlesOnScreen(const RenderSystem& rs, const Matrix4& viewProj, int width, int height, int& x0,
                                   int& y0, int& x1, int& y1) const {
  float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
  bool any = false, everywhere = false;
  for (const ParticleSystem* ps : rs.ParticleSystems()) {
    const Vector3 offset = ps->worldSpace ? Vector3(0.0f) : ps->GetTransform().Position();
    for (const ParticleSystem::Particle& p : ps->Particles()) {
      // A camera-facing square of `half` round the centre lies within a circle of half * sqrt 2,
      // seen no nearer than the centre's depth less that.
      const float half = 0.5f * p.size * ps->SizeAt(p.age / p.lifetime) * 1.415f;
      const Vector4 clip = viewProj * Vector4(p.position + offset, 1.0f);
      any = true;
      if (!(clip.w > half + 1e-3f)) {
        everywhere = true;
        break;
      }
      const float x = (clip.x / clip.w * 0.5f + 0.5f) * float(width), y = (clip.y / clip.w * 0.5f + 0.5f) * float(height);
      const float r = half * viewScale_ / (clip.w - half) + 1.0f;
      lx = std::min(lx, x - r);
      ly = std::min(ly, y - r);
      hx = std::max(hx, x + r);
      hy = std::max(hy, y + r);
    }
    if (everywhere) break;
  }
  if (!any) return false;
  if (everywhere) {
    x0 = y0 = 0;
    x1 = width;
    y1 = height;
    return true;
  }
  x0 = std::clamp(static_cast<int>(std::floor(lx)), 0, width);
  y0 = std::clamp(static_cast<int>(std::floor(ly)), 0, height);
  x1 = std::clamp(static_cast<int>(std::ceil(hx)), 0, width);
  y1 = std::clamp(static_cast<int>(std::ceil(hy)), 0, height);
  return x1 > x0 && y1 > y0;
}

void GlRenderer::DrawParticles(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj,
                               RenderSystem::FrameStats& stats) {
  if (rs.ParticleSystems().empty()) return;
  const Transform& ct = camera.GetTransform();
  const Vector3 camPos = ct.Position(), camFwd = ct.Forward();
  const Vector3 right = ct.Right(), up = ct.Up();
  // Systems far to near, so the nearer ones blend over the farther.
  std::vector<std::pair<float, const ParticleSystem*>> order;
  for (const ParticleSystem* ps : rs.ParticleSystems())
    if (!ps->Particles().empty())
      order.push_back({glm::dot(ps->GetTransform().Position() - camPos, camFwd), ps});
  if (order.empty()) return;
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  const RenderSettings& set = rs.Settings();
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(particleU_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  const Color fogColor = set.FogColor();
  glUniform3f(particleU_.fogColor, fogColor.r, fogColor.g, fogColor.b);
  glUniform3fv(particleU_.cameraPos, 1, glm::value_ptr(camPos));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  std::vector<std::pair<float, std::uint32_t>> depth;
  for (const auto& [_, ps] : order) {
    const auto& parts = ps->Particles();
    const int n = static_cast<int>(parts.size());
    if (n > particleIndexCapacity_) {
      const int cap = std::max(n, particleIndexCapacity_ * 2);
      std::vector<std::uint32_t> idx(static_cast<std::size_t>(cap) * 6);
      for (int i = 0; i < cap; ++i) {
        const std::uint32_t b = static_cast<std::uint32_t>(i) * 4;
        const std::uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(q, q + 6, idx.begin() + static_cast<std::ptrdiff_t>(i) * 6);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
      particleIndexCapacity_ = cap;
    }
    const bool additive = ps->blend == ParticleBlend::Additive;
    const Vector3 offset = ps->worldSpace ? Vector3(0.0f) : ps->GetTransform().Position();
    // Alpha-blended particles far to near; additive ones add up in any order.
    depth.clear();
    for (int i = 0; i < n; ++i)
      depth.push_back({additive ? 0.0f : glm::dot(parts[i].position + offset - camPos, camFwd), static_cast<std::uint32_t>(i)});
    if (!additive)
      std::sort(depth.begin(), depth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    particleVerts_.clear();
    particleVerts_.reserve(static_cast<std::size_t>(n) * 36);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& [__, i] : depth) {
      const ParticleSystem::Particle& p = parts[i];
      const float u = p.age / p.lifetime;
      const Color c = ps->ColorAt(u);
      const float half = 0.5f * p.size * ps->SizeAt(u);
      const Vector3 centre = p.position + offset;
      for (const auto& k : corners) {
        const Vector3 q = centre + right * (k[0] * half) + up * (k[1] * half);
        particleVerts_.insert(particleVerts_.end(), {q.x, q.y, q.z, k[0], k[1], c.r, c.g, c.b, c.a});
      }
    }
    glUniform4f(particleU_.fog, set.fog.enabled ? 1.0f : 0.0f, set.fog.start, set.fog.end, additive ? 1.0f : 0.0f);
    if (additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(float)), particleVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
    stats.drawCalls++;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

}  // namespace engine
