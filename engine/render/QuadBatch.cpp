#include "engine/render/QuadBatch.h"

#include "engine/render/GlShader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <cmath>

namespace engine {

namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
// A plain quad (u below -1) is its colour alone, so it shares the draw call of the textured
// quads around it.
void main() { frag = (vUv.x < -1.0 ? vec4(1.0) : texture(uTex, vUv)) * vColor; }
)";
}  // namespace

QuadBatch::QuadBatch() = default;

// Zero names were never created and are skipped. Deleting the others needs the GL context to be
// current.
QuadBatch::~QuadBatch() {
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (white_) glDeleteTextures(1, &white_);
}

void QuadBatch::EnsureGl() {
  // A non-zero program_ marks the whole set as created.
  if (program_) return;
  program_ = detail::CompileProgram("quads", kVertex, kFragment);
  uViewport_ = glGetUniformLocation(program_, "uViewport");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer must be bound before the attribute pointers are set, because each pointer records
  // the buffer bound at that moment. The offsets 0, 8 and 16 follow Vertex: two floats, two
  // floats, four floats.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
  white_ = detail::MakeWhiteTexture();
}

void QuadBatch::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  // Quads left unflushed from an earlier overlay are discarded, not drawn.
  vertices_.clear();
  texture_ = nullptr;
  clip_.reset();
  drawCalls_ = 0;
}

void QuadBatch::Draw(const Rect& r, const Color& color, const Texture* texture, const Rect& uv, float rotation) {
  Vector2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  if (rotation != 0) {
    const Vector2 m = r.Center();
    const float a = rotation * Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    for (auto& p : c) {
      const Vector2 d = p - m;
      // With y up this turns counter-clockwise: at 90 degrees an offset of (1, 0) becomes (0, 1).
      p = m + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
  }
  DrawQuad(c, color, texture, uv);
}

void QuadBatch::Draw(const Rect& rect, const Color& color, const Sprite& sprite, float rotation) {
  // The batch holds just the raw pointer, so the texture has to live until the quad is flushed.
  Draw(rect, color, sprite.GetTexture().get(), sprite.UvRect(), rotation);
}

void QuadBatch::DrawQuad(const Vector2 (&c)[4], const Color& color, const Texture* texture, const Rect& uv) {
  // Only a change from one picture to another starts a new draw call: plain quads join any.
  if (texture && texture_ && texture != texture_ && !vertices_.empty()) Flush();
  if (texture) texture_ = texture;
  const bool plain = texture == nullptr;
  const float u0 = plain ? -2.0f : uv.x, u1 = plain ? -2.0f : uv.x + uv.width;
  const float vTop = plain ? 0.0f : uv.y, vBottom = plain ? 0.0f : uv.y + uv.height;
  const Vertex bl{c[0].x, c[0].y, u0, vBottom, color.r, color.g, color.b, color.a};
  const Vertex br{c[1].x, c[1].y, u1, vBottom, color.r, color.g, color.b, color.a};
  const Vertex tr{c[2].x, c[2].y, u1, vTop, color.r, color.g, color.b, color.a};
  const Vertex tl{c[3].x, c[3].y, u0, vTop, color.r, color.g, color.b, color.a};
  vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void QuadBatch::SetClip(std::optional<Rect> rect) {
  // Quads already collected belong under the old clip.
  if (!vertices_.empty()) Flush();
  clip_ = rect;
}

void QuadBatch::Flush() {
  if (vertices_.empty()) return;
  EnsureGl();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (clip_) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(clip_->x)), static_cast<GLint>(std::floor(clip_->y)),
              static_cast<GLsizei>(std::ceil(std::max(0.0f, clip_->width))),
              static_cast<GLsizei>(std::ceil(std::max(0.0f, clip_->height))));
  }
  glUseProgram(program_);
  glUniform2f(uViewport_, float(width_), float(height_));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  if (texture_) texture_->BindGl();
  else glBindTexture(GL_TEXTURE_2D, white_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  if (clip_) glDisable(GL_SCISSOR_TEST);
  ++drawCalls_;
  vertices_.clear();
  texture_ = nullptr;
}

}  // namespace engine
