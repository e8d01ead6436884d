/*
 * Turns shader source into a linked GL program and sets up 2D textures. CompileProgram sends both
 * sources through Compile, links only if both succeed, and keeps a failure as text so that the GL
 * objects are deleted before it throws. Failure checks shaders and programs alike, taking the
 * matching GL getters as arguments. The texture functions work through the current GL_TEXTURE_2D
 * binding.
 */
#include "engine/render/GlShader.h"

#include "engine/core/Error.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace engine::detail {

namespace {

// The info log of a shader or program whose status is not set, or nothing when it is.
template <class GetIv, class GetLog>
std::optional<std::string> Failure(GLuint object, GLenum status, GetIv getIv, GetLog getLog) {
  GLint ok = 0;
  getIv(object, status, &ok);
  if (ok) return std::nullopt;
  GLint len = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &len);
  // GL counts the terminating zero in this length and reports 0 when there is no log; the extra
  // zeroed byte keeps the buffer a valid C string even then.
  std::vector<char> log(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
  getLog(object, len, nullptr, log.data());
  return std::string(log.data());
}

GLuint Compile(GLenum type, const std::string& src, std::optional<std::string>& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  error = Failure(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
  return s;
}

}  // namespace

unsigned CompileProgram(const char* name, const std::string& vertex, const std::string& fragment) {
  std::optional<std::string> vsError, fsError;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, vsError);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, fsError);
  GLuint p = 0;
  std::string error;
  // When both stages fail, only the vertex log is reported.
  if (vsError) {
    error = fmt::format("GL shader '{}' (vertex) does not compile: {}", name, *vsError);
  } else if (fsError) {
    error = fmt::format("GL shader '{}' (fragment) does not compile: {}", name, *fsError);
  } else {
    p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    if (auto linkError = Failure(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog)) {
      error = fmt::format("GL program '{}' does not link: {}", name, *linkError);
      glDeleteProgram(p);
      p = 0;
    }
  }
  // Both shaders go on every path; a linked program keeps what it needs.
  glDeleteShader(vs);
  glDeleteShader(fs);
  // Each message has fixed text round the log, so it is non-empty even when the driver gives no
  // log.
  if (!error.empty()) throw Error(error);
  return p;
}

void SetTextureSampling(int filter, bool clampToEdge) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Without clamping, the wrap mode stays as it was; it is not set back to repeating.
  if (!clampToEdge) return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

unsigned MakeWhiteTexture() {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  // The new texture is still bound on return.
  glBindTexture(GL_TEXTURE_2D, tex);
  const unsigned char px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  SetTextureSampling(GL_NEAREST, false);
  return tex;
}

}  // namespace engine::detail
