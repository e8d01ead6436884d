#include "engine/render/GlFramebuffer.h"

#include "engine/core/Error.h"
#include "engine/render/GlShader.h"

#include <GLES3/gl3.h>

namespace engine::detail {

void BuildFramebuffer(unsigned& fbo, std::initializer_list<FramebufferAttachment> attachments, const std::string& what) {
  if (!fbo) glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  bool colour = false;
  for (const FramebufferAttachment& a : attachments) {
    if (a.texture) glFramebufferTexture2D(GL_FRAMEBUFFER, a.point, GL_TEXTURE_2D, a.name, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, a.point, GL_RENDERBUFFER, a.name);
    colour = colour || a.point == GL_COLOR_ATTACHMENT0;
  }
  if (!colour) {
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw Error(what + " is not complete");
}

void RenderbufferStorage(unsigned& renderbuffer, int samples, unsigned format, int width, int height) {
  if (!renderbuffer) glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

void TextureStorage(unsigned& texture, unsigned internalFormat, unsigned format, unsigned type, int width, int height,
                    int filter, bool clampToEdge) {
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
  SetTextureSampling(filter, clampToEdge);
}

}  // namespace engine::detail
