/*
 * Draws a list of quads with one shader and one streamed vertex and index buffer. Draw walks the
 * list in order, gathers neighbouring quads that share a texture into one call, and so keeps later
 * quads on top. TextureFor picks each quad's texture and keeps a cache of uploaded bitmaps by
 * address and version. Cache entries that a Draw did not touch are deleted at its end.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/core/Error.h"

#include <GLES3/gl3.h>

#include <string>

namespace engine {

namespace {

// Maps pixels to clip space: on a screen 1920 wide, x = 0 gives -1, 960 gives 0 and 1920 gives 1.
// Y grows upwards in both, so no flip is needed.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; }
)";

// Returns a compiled shader that the caller must delete. On failure the log is read before the
// shader is deleted, then thrown as an Error.
GLuint Compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw Error(std::string("Interface shader does not compile: ") + log);
  }
  return s;
}

// Leaves the new texture bound to the active unit, which Draw has to allow for.
GLuint MakeTexture(int w, int h, const void* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The default minifying filter expects mipmaps, and none are made here, so without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Two for the position, two for the texture coordinates and four for the colour; the attribute
// offsets in the constructor and the insert in Draw must agree with it.
constexpr int kFloatsPerVertex = 8;
// 16000 quads make 64000 vertices, so the highest index is 63999, below the 16-bit limit of 65535.
constexpr std::size_t kMaxQuadsPerDraw = 16000;  // 4 vertices each fit 16-bit indices

}  // namespace

UiRenderer::UiRenderer() {
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The program keeps attached shaders alive; these calls only mark them to go with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) throw Error("Interface shader does not link");
  screenLoc_ = glGetUniformLocation(program_, "uScreen");
  texLoc_ = glGetUniformLocation(program_, "uTex");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // A single white texel leaves the vertex colour unchanged when multiplied, so plain quads can
  // use the same shader as textured ones.
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white);
}

UiRenderer::~UiRenderer() {
  for (auto& [bitmap, c] : bitmaps_) glDeleteTextures(1, &c.texture);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ebo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

// A bitmap comes first, then the resolver's texture, and white when there is neither or the
// resolver returns 0. Asking for a bitmap also marks it as used, which saves it from the sweep at
// the end of Draw.
unsigned UiRenderer::TextureFor(const UiQuad& q) {
  if (q.bitmap) {
    Cached& c = bitmaps_[q.bitmap];
    c.used = true;
    // A new cache entry has texture 0, so it is uploaded whatever its version.
    if (c.texture == 0 || c.version != q.bitmap->version) {
      if (c.texture) glDeleteTextures(1, &c.texture);
      c.texture = MakeTexture(q.bitmap->width, q.bitmap->height, q.bitmap->rgba.data());
      c.version = q.bitmap->version;
      ++uploads_;
    }
    return c.texture;
  }
  if (q.texture && resolver_) {
    const unsigned t = resolver_(*q.texture);
    if (t) return t;
  }
  return white_;
}

void UiRenderer::Draw(const UiDrawList& list, const Vector2& screen) {
  for (auto& [bitmap, c] : bitmaps_) c.used = false;

  GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is mixed by source alpha, but alpha itself is added with factor one, so translucent
  // quads do not lower the coverage of an opaque target.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenLoc_, screen.x, screen.y);
  glUniform1i(texLoc_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);

  const auto& quads = list.Quads();
  std::size_t i = 0;
  while (i < quads.size()) {
    // A run of quads with the same texture is one draw call.
    const unsigned tex = TextureFor(quads[i]);
    vertices_.clear();
    indices_.clear();
    std::size_t n = 0;
    // The n == 0 test takes the first quad without a second lookup and guarantees progress. A run
    // longer than the limit simply continues in the next draw call.
    while (i < quads.size() && n < kMaxQuadsPerDraw && (n == 0 || TextureFor(quads[i]) == tex)) {
      const UiQuad& q = quads[i];
      for (int k = 0; k < 4; ++k)
        vertices_.insert(vertices_.end(), {q.corners[k].x, q.corners[k].y, q.uv[k].x, q.uv[k].y, q.color.r,
                                           q.color.g, q.color.b, q.color.a});
      // Indices restart with each run. The third quad has base 8 and gives the triangles 8, 9, 10
      // and 8, 10, 11.
      const auto base = static_cast<std::uint16_t>(n * 4);
      indices_.insert(indices_.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                       base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
      ++n;
      ++i;
    }
    // Bound only after the run is gathered, because the lookup that ended it may have created, and
    // so bound, the next quad's texture.
    glBindTexture(GL_TEXTURE_2D, tex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
  }

  glBindVertexArray(0);
  glUseProgram(0);
  // Depth test and culling were switched off above and blending on, hence the opposite test for
  // blending.
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);

  // Text that was not drawn this time may be gone: let its texture go.
  for (auto it = bitmaps_.begin(); it != bitmaps_.end();) {
    if (!it->second.used) {
      glDeleteTextures(1, &it->second.texture);
      it = bitmaps_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
