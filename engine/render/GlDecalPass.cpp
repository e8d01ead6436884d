#include "engine/render/GlRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// The decal pass: each projector's picture blended over the visible surfaces inside its box,
// scissored to the box's place on screen.

namespace engine {

using namespace gl;

void GlRenderer::DrawDecals(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj, int width,
                            int height, RenderSystem::FrameStats& stats) {
  if (rs.Decals().empty()) return;
  const GLuint p = decalProgram_;
  glUseProgram(p);
  const DecalUniforms& u = decalU_;
  const Matrix4 identity(1.0f);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(identity));
  glUniform1i(u.tex, 0);
  const RenderSettings& set = rs.Settings();
  glUniform4f(u.fog, set.fog.enabled ? 1.0f : 0.0f, set.fog.start, set.fog.end, 0.0f);
  const Color fogColor = set.FogColor();
  glUniform3f(u.fogColor, fogColor.r, fogColor.g, fogColor.b);
  const Vector3 camPos = camera.GetTransform().Position();
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(camPos));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_SCISSOR_TEST);
  for (const DecalProjector* d : rs.Decals()) {
    const Matrix4 toBox = d->WorldToProjector();
    // A projector placed at a point that is not finite (an endless flight curve) shows nothing.
    bool finite = true;
    for (int col = 0; col < 4; ++col) finite = finite && Finite(Vector3(toBox[col])) && std::isfinite(toBox[col].w);
    if (!finite) continue;
    const Matrix4 fromBox = glm::inverse(toBox);
    // The box in world space and on screen.
    Vector3 lo(1e30f), hi(-1e30f);
    ScreenBox screen;
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 1.0f : 0.0f);
      const Vector3 w = Vector3(fromBox * Vector4(corner, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
      screen.Add(viewProj, w, width, height);
    }
    int x0, y0, x1, y1;
    screen.Pixels(width, height, 0.0f, x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glUniformMatrix4fv(u.decal, 1, GL_FALSE, glm::value_ptr(toBox));
    const Color c = d->GetColor();
    glUniform4f(u.tint, c.r, c.g, c.b, c.a);
    const Vector3 dir = d->GetTransform().Forward();
    glUniform3fv(u.dir, 1, glm::value_ptr(dir));
    glActiveTexture(GL_TEXTURE0);
    if (d->GetTexture()) d->GetTexture()->BindGl();
    else glBindTexture(GL_TEXTURE_2D, whiteTex_);
    // Only the surfaces whose boxes meet the projector's.
    std::vector<Instance> hit;
    for (Batch& b : batches_)
      for (const Run& run : b.visibleRuns) {  // each with the level of detail the scene was drawn with
        hit.clear();
        for (int i = run.first; i < run.first + run.count; ++i)
          if (b.visible[i].params[2] < 0.5f && glm::all(glm::lessThanEqual(b.visibleLo[i], hi)) &&
              glm::all(glm::lessThanEqual(lo, b.visibleHi[i])))
            hit.push_back(b.visible[i]);
        DrawInstances(Gpu(DetailMesh(b.mesh, run.detail)), hit, nullptr);
        if (!hit.empty()) stats.drawCalls++;
      }
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine
