#pragma once
// A 2D picture of RGBA pixels (8 bits per channel). The pixels live on the CPU side; a GL
// renderer uploads them when it first draws the texture and again after they change.
// Pixel rows are kept top row first, as in image files: GetPixel(0, 0) is the top-left pixel.

#include "engine/math/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture() = default;
  // A texture of `width` × `height` pixels, all of `fill`.
  Texture(int width, int height, const Color& fill = Color::Clear());
  // Takes `rgba` (width × height × 4 bytes, top row first); throws engine::Error when the size is wrong.
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  // Copying copies the pixels and settings, not the GL copy (see Upload below).
  Texture(const Texture& other) = default;
  Texture& operator=(const Texture& other) = default;
  ~Texture();

  // Decodes PNG bytes (also any other format the image decoder reads); throws engine::Error
  // naming `what` when they are not an image.
  static Texture FromPng(std::span<const std::uint8_t> bytes, const std::string& what = "image data");
  // Reads a PNG file; throws engine::Error naming the file.
  static Texture LoadFile(const std::filesystem::path& file);
  static std::shared_ptr<Texture> LoadShared(const std::filesystem::path& file);

  // Decodes PNG bytes into this texture, which takes the image's size. Returns false and
  // leaves the texture as it was when the bytes are not an image.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // The texture as PNG bytes.
  std::vector<std::uint8_t> EncodeToPng() const;
  // Writes a PNG file; throws engine::Error naming the file when it cannot be written.
  void SavePng(const std::filesystem::path& file) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Replaces every pixel (width × height × 4 bytes); throws engine::Error when the size is wrong.
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // x from the left, y from the top; outside the picture reads clear black.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);  // outside the picture does nothing
  // Changed whenever the pixels change (the renderer re-uploads on a new version).
  std::uint64_t Version() const { return upload_.version; }

  // Sampling: smooth (linear) by default, or nearest pixel.
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool smooth) {
    smooth_ = smooth;
    ++upload_.version;
  }

  // GL side, for the renderer: binds the texture to the active texture unit, uploading it
  // first when needed. Needs a current GL context.
  void BindGl() const;

 private:
  void DropGl() const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool smooth_ = true;

  // The version of the pixels and their GL copy: a copy of a texture starts at version 1 with
  // no GL copy; a texture assigned to keeps its GL copy and moves to a new version, so its next
  // bind uploads the new pixels.
  struct Upload {
    std::uint64_t version = 1;
    unsigned glId = 0;
    std::uint64_t glContext = 0;
    std::uint64_t glVersion = 0;
    Upload() = default;
    Upload(const Upload&) {}
    Upload& operator=(const Upload&) {
      ++version;
      return *this;
    }
  };
  mutable Upload upload_;
};

}  // namespace engine
