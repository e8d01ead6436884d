#include "engine/render/GlRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/LineRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// The line pass: each line renderer as a band facing the camera with round joins and caps.

namespace engine {

using namespace gl;

void GlRenderer::DrawLines(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj,
                           RenderSystem::FrameStats& stats) {
  std::vector<float> v;
  const Vector3 camPos = camera.GetTransform().Position();
  bool anyClear = false;
  for (const LineRenderer* line : rs.Lines()) {
    const Color c = line->GetColor();
    const float half = line->Width() * 0.5f;
    auto push = [&](const Vector3& q) { v.insert(v.end(), {q.x, q.y, q.z, c.r, c.g, c.b, c.a}); };
    // A point that is not finite (an endless flight curve) breaks the line: each finite run is drawn.
    const auto& all = line->Positions();
    std::size_t begin = 0;
    while (begin < all.size()) {
      while (begin < all.size() && !Finite(all[begin])) ++begin;
      std::size_t end = begin;
      while (end < all.size() && Finite(all[end])) ++end;
      const std::size_t n = end - begin;
      if (n >= 2) {
        anyClear = anyClear || c.a < 0.999f;
        const Vector3* pts = all.data() + begin;
        std::vector<Vector3> left(n), right(n);
        for (std::size_t i = 0; i < n; ++i) {
          const Vector3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < n ? i + 1 : i];
          Vector3 t = math::Normalized(b - a);
          if (t == Vector3(0.0f)) t = math::Right;
          Vector3 side = glm::cross(t, math::Normalized(camPos - pts[i]));
          if (glm::length(side) < 1e-5f) side = glm::cross(t, math::Up);
          side = math::Normalized(side) * half;
          left[i] = pts[i] - side;
          right[i] = pts[i] + side;
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
          push(left[i]);
          push(right[i]);
          push(right[i + 1]);
          push(left[i]);
          push(right[i + 1]);
          push(left[i + 1]);
        }
        // Round joins and caps: a disc facing the camera at every point fills the wedge where
        // the band turns and rounds its ends.
        constexpr int kSegments = 12;
        for (std::size_t i = 0; i < n; ++i) {
          const Vector3 side = (right[i] - left[i]) * 0.5f;
          Vector3 across = glm::cross(math::Normalized(camPos - pts[i]), side);
          if (glm::length(across) < 1e-6f) continue;
          across = math::Normalized(across) * half;
          Vector3 prev = pts[i] + side;
          for (int k = 1; k <= kSegments; ++k) {
            const float a = 2.0f * Pi * float(k) / float(kSegments);
            const Vector3 q = pts[i] + side * std::cos(a) + across * std::sin(a);
            push(pts[i]);
            push(prev);
            push(q);
            prev = q;
          }
        }
      }
      begin = end;
    }
  }
  if (v.empty()) return;
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(lineViewProjU_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glDisable(GL_CULL_FACE);
  if (anyClear) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Joins overlap the bands: the stencil lets each pixel blend once, so a see-through line
    // shows no darker beads at its points.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0x80);
    glStencilFunc(GL_NOTEQUAL, 0x80, 0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  }
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 7));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glEnable(GL_CULL_FACE);
  stats.drawCalls++;
}

}  // namespace engine
