#pragma once
// Framebuffers of the renderer's passes, set up one way: storage for what is attached, the
// attachments, and a completeness check that throws engine::Error.

#include <initializer_list>
#include <string>

namespace engine::detail {

// One attachment: a renderbuffer or a 2D texture at a point (GL_COLOR_ATTACHMENT0,
// GL_DEPTH_ATTACHMENT, GL_DEPTH_STENCIL_ATTACHMENT).
struct FramebufferAttachment {
  unsigned point = 0;
  unsigned name = 0;
  bool texture = false;
};

// Makes `fbo` (generated when 0) hold exactly these attachments and leaves it bound. With no
// colour attachment nothing is drawn to or read from colour. Throws engine::Error("`what` is not
// complete") when GL refuses the set.
void BuildFramebuffer(unsigned& fbo, std::initializer_list<FramebufferAttachment> attachments, const std::string& what);

// Storage of `width` × `height` for a renderbuffer (generated when 0), multisampled when
// `samples` > 1.
void RenderbufferStorage(unsigned& renderbuffer, int samples, unsigned format, int width, int height);

// Storage of `width` × `height` for a 2D texture (generated when 0) of no mip levels, sampled
// with `filter` (GL_LINEAR or GL_NEAREST), clamped at its edges when `clampToEdge`. Leaves it bound.
void TextureStorage(unsigned& texture, unsigned internalFormat, unsigned format, unsigned type, int width, int height,
                    int filter, bool clampToEdge);

}  // namespace engine::detail
