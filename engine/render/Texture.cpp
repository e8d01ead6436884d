/*
 * Keeps an RGBA image in memory, reads and writes it as image files, and copies it to GL when it
 * is bound. Files pass through LoadFile, FromPng and LoadImage to SetPixels, which checks the
 * size. SetPixels and SetPixel only raise upload_.version; BindGl compares that with the version
 * last sent and uploads the whole image when they differ. The pixels stay in memory, so the GL
 * texture can be rebuilt in a new context.
 */
#include "engine/render/Texture.h"

#include "engine/core/Error.h"
#include "engine/render/GlContextState.h"
#include "engine/render/GlShader.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void CheckSize(int width, int height, std::size_t bytes) {
  // Tested before the casts below, where a negative size would wrap to a huge one. A size of zero
  // passes with no bytes; 2x3 needs 24.
  if (width < 0 || height < 0)
    throw Error(fmt::format("Texture size {}x{} is negative", width, height));
  if (bytes != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw Error(fmt::format("Texture of {}x{} pixels needs {} bytes of RGBA, got {}", width, height,
                            static_cast<std::size_t>(width) * height * 4, bytes));
}
}  // namespace

Texture::Texture(int width, int height, const Color& fill) {
  if (width < 0 || height < 0) throw Error(fmt::format("Texture size {}x{} is negative", width, height));
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * height * 4);
  const std::uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(c, c + 4, pixels_.begin() + i);
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) {
  SetPixels(width, height, std::move(rgba));
}

Texture::~Texture() { DropGl(); }

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // Checked before any member changes, so a throw leaves the old image whole.
  CheckSize(width, height, rgba.size());
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++upload_.version;
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes) {
  // stb_image takes the length as an int, so longer input is refused rather than cut.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  int w = 0, h = 0, comp = 0;
  // The final 4 asks for RGBA whatever the file holds; comp receives the file's own channel count
  // and isn't used.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
  if (!data) return false;
  std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  SetPixels(w, h, std::move(px));
  return true;
}

// Accepts whatever formats stb_image decodes, not just PNG; `what` only labels the error.
Texture Texture::FromPng(std::span<const std::uint8_t> bytes, const std::string& what) {
  Texture t;
  if (!t.LoadImage(bytes)) {
    const char* reason = stbi_failure_reason();
    throw Error(fmt::format("{}: not a readable image ({})", what, reason ? reason : "no data"));
  }
  return t;
}

Texture Texture::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error(fmt::format("{}: cannot open the image file", file.string()));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromPng(bytes, file.string());
}

std::shared_ptr<Texture> Texture::LoadShared(const std::filesystem::path& file) {
  return std::make_shared<Texture>(LoadFile(file));
}

std::vector<std::uint8_t> Texture::EncodeToPng() const {
  std::vector<std::uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  // The encoder hands over its output through this callback, which appends, so it works for one
  // block or several.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* p = static_cast<const std::uint8_t*>(data);
    v->insert(v->end(), p, p + size);
  };
  // The last argument is the row stride: rows are packed without padding, so 540 pixels take 2160
  // bytes.
  if (!stbi_write_png_to_func(sink, &out, width_, height_, 4, pixels_.data(), width_ * 4))
    throw Error(fmt::format("PNG encoding of a {}x{} texture failed", width_, height_));
  return out;
}

void Texture::SavePng(const std::filesystem::path& file) const {
  if (width_ == 0 || height_ == 0) throw Error(fmt::format("{}: cannot write an empty texture", file.string()));
  // Encoded before the file is opened, because opening truncates it: a failed encoding leaves an
  // existing file as it was.
  const auto bytes = EncodeToPng();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw Error(fmt::format("{}: cannot create the image file", file.string()));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Error(fmt::format("{}: writing the image file failed", file.string()));
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // Row by row, four bytes a pixel: in a texture 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
  // The cast comes first so the product isn't computed in int.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  // Only marks the image as changed, so many edits between two binds cost one upload.
  ++upload_.version;
}

void Texture::DropGl() const {
  // A texture name means something only in its own context; deleting it under another could
  // destroy an unrelated texture there.
  if (upload_.glId && upload_.glContext == detail::CurrentGlContext()) {
    GLuint id = upload_.glId;
    glDeleteTextures(1, &id);
  }
  upload_.glId = 0;
  upload_.glContext = 0;
}

// Needs a current GL context and leaves the texture bound to the active unit. It is const, yet it
// updates the bookkeeping in upload_.
void Texture::BindGl() const {
  const std::uint64_t ctx = detail::CurrentGlContext();
  if (upload_.glContext != ctx) {
    upload_.glId = 0;  // made in a context that is gone
    upload_.glContext = ctx;
  }
  if (!upload_.glId) {
    GLuint id = 0;
    glGenTextures(1, &id);
    upload_.glId = id;
    // Zero marks the new texture object as having received no image yet.
    upload_.glVersion = 0;
  }
  glBindTexture(GL_TEXTURE_2D, upload_.glId);
  if (upload_.glVersion != upload_.version) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width_ > 0 && height_ > 0) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    } else {
      // An empty texture is uploaded as one transparent pixel, so it can still be bound and
      // sampled.
      const std::uint8_t clear[4] = {0, 0, 0, 0};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    }
    const GLint filter = smooth_ ? GL_LINEAR : GL_NEAREST;
    detail::SetTextureSampling(filter, true);
    upload_.glVersion = upload_.version;
  }
}

}  // namespace engine
