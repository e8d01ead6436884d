#include "engine/render/GlRenderer.h"

#include "engine/render/GlFramebuffer.h"
#include "engine/render/GlRendererParts.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// The frame's targets and the resolve: the scene is drawn multisampled (then resolved by a
// blit), or into a texture that the edge-smoothing pass reads on its way to the picture, or
// straight into the picture.

namespace engine {

using namespace gl;

void GlRenderer::EnsureTarget(int width, int height, int samples, bool smooth) {
  samples = std::clamp(samples, 1, std::max(1, maxSamples_));
  if (!outFbo_ || width != targetW_ || height != targetH_ || samples != targetSamples_) {
    // Without multisampling the scene is drawn straight into the picture: nothing to resolve.
    if (samples > 1) {
      detail::RenderbufferStorage(sceneColor_, samples, GL_RGBA8, width, height);
      detail::RenderbufferStorage(sceneDepth_, samples, GL_DEPTH24_STENCIL8, width, height);
      detail::BuildFramebuffer(sceneFbo_,
                               {{GL_COLOR_ATTACHMENT0, sceneColor_, false}, {GL_DEPTH_STENCIL_ATTACHMENT, sceneDepth_, false}},
                               fmt::format("Scene framebuffer of {}x{} with {} samples", width, height, samples));
    }
    // A texture, so that a scene smaller than the screen can be stretched onto it by a filtered read.
    detail::TextureStorage(outColor_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_LINEAR, true);
    detail::RenderbufferStorage(outDepth_, 1, GL_DEPTH24_STENCIL8, width, height);
    detail::BuildFramebuffer(outFbo_,
                             {{GL_COLOR_ATTACHMENT0, outColor_, true}, {GL_DEPTH_STENCIL_ATTACHMENT, outDepth_, false}},
                             fmt::format("Picture framebuffer of {}x{}", width, height));
    targetW_ = width;
    targetH_ = height;
    targetSamples_ = samples;
  }
  const bool smoothing = samples == 1 && smooth;
  if (smoothing && (!edgeFbo_ || edgeW_ != width || edgeH_ != height)) {
    detail::TextureStorage(edgeTex_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_LINEAR, true);
    // The picture's own depth, so particles drawn after the pass test against the scene.
    detail::BuildFramebuffer(edgeFbo_,
                             {{GL_COLOR_ATTACHMENT0, edgeTex_, true}, {GL_DEPTH_STENCIL_ATTACHMENT, outDepth_, false}},
                             fmt::format("Edge-smoothing framebuffer of {}x{}", width, height));
    edgeW_ = width;
    edgeH_ = height;
  }
  drawFbo_ = samples > 1 ? sceneFbo_ : smoothing ? edgeFbo_ : outFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void GlRenderer::ResolveInto(int width, int height, const DepthBox* depth) {
  if (drawFbo_ == edgeFbo_ && edgeFbo_) {
    // The smoothing pass writes the picture; the depth is already the picture's own.
    FillFrom(outFbo_, edgeTex_, smoothProgram_, smoothTexU_, smoothTexelU_, width, height);
  } else if (drawFbo_ != outFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The depth only where something drawn after the resolve tests against it.
    if (depth)
      glBlitFramebuffer(depth->x0, depth->y0, depth->x1, depth->y1, depth->x0, depth->y0, depth->x1, depth->y1,
                        GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
  resolved_ = true;
}

void GlRenderer::Upscale(int width, int height) {
  if (!isWindow_ && (!screenFbo_ || screenW_ != width || screenH_ != height)) {
    detail::RenderbufferStorage(screenColor_, 1, GL_RGBA8, width, height);
    detail::BuildFramebuffer(screenFbo_, {{GL_COLOR_ATTACHMENT0, screenColor_, false}},
                             fmt::format("Screen framebuffer of {}x{}", width, height));
    screenW_ = width;
    screenH_ = height;
  }
  upscaled_ = true;
  // One filtered read per screen pixel, drawn (the rasteriser's threads share it) rather than
  // blitted.
  FillFrom(ScreenTarget(), outColor_, stretchProgram_, stretchTexU_, stretchScaleU_, width, height);
}

void GlRenderer::FillFrom(unsigned fbo, unsigned texture, unsigned program, int texU, int perPixelU, int width,
                          int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(texU, 0);
  glUniform2f(perPixelU, 1.0f / float(width), 1.0f / float(height));
  glBindVertexArray(smoothVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void GlRenderer::Resolve(int width, int height) {
  if (!outFbo_) return;
  if (resolved_) return;  // particles and the overlay were drawn on the resolved picture
  ResolveInto(width, height, nullptr);
}

}  // namespace engine
