#include "engine/render/GlRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlFramebuffer.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/Light.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

// The shadow pass: the depth of the shadow casters seen from the light, in an orthographic map
// around the part of the view within the shadow distance.

namespace engine {

using namespace gl;

GlRenderer::ShadowView GlRenderer::PlaceShadowMap(const RenderSettings& set, const Camera* camera, const Light* light) {
  ShadowView s;
  s.distance = set.shadowDistance;
  s.on = camera && light && light->Shadows() && s.distance > 0;
  s.lightDir = light ? math::Normalized(light->GetTransform().Forward()) : Vector3(0, -1, 0);
  s.size = std::clamp(set.shadowMapSize, 256, 4096);
  if (!s.on) return s;
  const Vector3 camPos = camera->GetTransform().Position();
  const float tanV = std::tan(camera->FieldOfView() * 0.5f * Deg2Rad);
  const float tanH = tanV * camera->Aspect();
  const float radius = s.distance * std::sqrt(0.25f + tanH * tanH + tanV * tanV);
  const Vector3 center = camPos + camera->GetTransform().Forward() * (s.distance * 0.5f);
  const Vector3 up = std::fabs(s.lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  const Matrix4 view = glm::lookAt(Vector3(0.0f), s.lightDir, up);
  Vector3 c = Vector3(view * Vector4(center, 1.0f));
  const float texel = 2.0f * radius / float(s.size);
  s.texel = texel;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float back = 200.0f;  // casters between the light and the view
  const Matrix4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -(c.z + radius + back),
                                  -(c.z - radius));
  s.lightViewProj = proj * view;
  s.sweep = s.lightDir * (2.0f * radius + back);
  s.shadowedView = glm::perspective(camera->FieldOfView() * Deg2Rad, camera->Aspect(), camera->NearClipPlane(),
                                    std::max(s.distance, camera->NearClipPlane() * 2.0f)) *
                   camera->ViewMatrix();
  return s;
}

// The casters in merges never move (a member that moves leaves its merge), so they are drawn
// into a map of their own, kept until the merges or the light's view change. The casters drawn
// instanced (which may move) are drawn each time over a copy of it; with none, the still map is
// the one sampled.
bool GlRenderer::DrawShadowMap(const ShadowView& s, RenderSystem::FrameStats& stats) {
  bool moving = false;
  for (const Batch& b : batches_) {
    stats.shadowCasters += static_cast<int>(b.casters.size());
    moving = moving || (b.merged.empty() && !b.casters.empty());
  }
  if (s.size != shadowDrawnSize_ || s.lightViewProj != shadowDrawnFor_) stillStale_ = movingStale_ = true;
  if (!stillStale_ && !movingStale_) return false;
  EnsureShadowMap(s.size);
  glViewport(0, 0, s.size, s.size);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Both sides: with the slope offset, the faces turned away keep thin parts' shadows
  // (spokes, limbs) that the lit faces alone would push behind them.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(depthViewProjU_, 1, GL_FALSE, glm::value_ptr(s.lightViewProj));
  auto drawCasters = [&](bool merged) {
    for (Batch& b : batches_) {
      if (b.merged.empty() == merged) continue;
      DrawRuns(b, b.casterVbo, b.casterRuns, nullptr);
      stats.drawCalls += instancing_ ? static_cast<int>(b.casterRuns.size()) : static_cast<int>(b.casters.size());
    }
  };
  if (stillStale_) {
    glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(true);
  }
  if (moving) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    glBlitFramebuffer(0, 0, s.size, s.size, 0, 0, s.size, s.size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    drawCasters(false);
    shadowSampled_ = shadowTex_;
  } else {
    shadowSampled_ = stillTex_;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  stillStale_ = movingStale_ = false;
  shadowDrawnFor_ = s.lightViewProj;
  shadowDrawnSize_ = s.size;
  return true;
}

void GlRenderer::EnsureShadowMap(int size) {
  if (shadowTex_ && size == shadowSize_) return;
  for (auto [tex, fbo] : {std::pair{&shadowTex_, &shadowFbo_}, std::pair{&stillTex_, &stillFbo_}}) {
    detail::TextureStorage(*tex, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, size, size, GL_LINEAR, true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    detail::BuildFramebuffer(*fbo, {{GL_DEPTH_ATTACHMENT, *tex, true}},
                             fmt::format("Shadow map framebuffer of {} pixels", size));
  }
  shadowSize_ = size;
}

}  // namespace engine
