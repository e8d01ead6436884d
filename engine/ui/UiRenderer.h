#pragma once
// Draws an interface draw list with OpenGL ES 3 over whatever is in the current framebuffer:
// one small shader, quads batched by texture, text bitmaps uploaded when their pixels change.
// Needs a current GL context for every call, including destruction.

#include "engine/math/Math.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Draws the quads onto a viewport of `screen` pixels (x, y from the bottom-left).
  void Draw(const UiDrawList& list, const Vector2& screen);

  // How a sprite's texture becomes a GL texture name (set by the renderer that owns textures).
  using TextureResolver = std::function<unsigned(const Texture&)>;
  void SetTextureResolver(TextureResolver r) { resolver_ = std::move(r); }

  int UploadCount() const { return uploads_; }

 private:
  struct Cached {
    unsigned texture = 0;
    std::uint64_t version = 0;
    bool used = false;
  };
  unsigned TextureFor(const UiQuad& q);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, white_ = 0;
  int screenLoc_ = -1, texLoc_ = -1;
  std::unordered_map<const UiBitmap*, Cached> bitmaps_;
  std::vector<float> vertices_;
  std::vector<std::uint16_t> indices_;
  TextureResolver resolver_;
  int uploads_ = 0;
};

}  // namespace engine
