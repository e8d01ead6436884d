#pragma once
// Coloured, textured quads in screen pixels, for the interface: collected in draw order and
// sent to GL in as few calls as the textures allow. Only GL renderers make one; it is handed
// out by RenderSystem::onOverlay.
//
// Screen rectangles are in pixels from the bottom-left corner. Texture rectangles (uv) are in
// 0..1 of the texture with v from the top: the quad's top edge shows row uv.y of the picture.
// The colour multiplies the texture; without a texture the quad is the plain colour.

#include "engine/math/Math.h"

#include <optional>
#include <vector>

namespace engine {

class Texture;
class Sprite;

class QuadBatch {
 public:
  QuadBatch();
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // `rotationDegrees` turns the quad counter-clockwise about its centre.
  void Draw(const Rect& rect, const Color& color, const Texture* texture = nullptr,
            const Rect& uv = {0, 0, 1, 1}, float rotationDegrees = 0);
  void Draw(const Rect& rect, const Color& color, const Sprite& sprite, float rotationDegrees = 0);
  // Any four corners (bottom-left, bottom-right, top-right, top-left of the picture).
  void DrawQuad(const Vector2 (&corners)[4], const Color& color, const Texture* texture = nullptr,
                const Rect& uv = {0, 0, 1, 1});
  // Clips what follows to `rect` (pixels from the bottom-left); nullopt clips nothing.
  void SetClip(std::optional<Rect> rect);
  // Sends what was collected to GL (done by the renderer after the overlay event).
  void Flush();

  // For the renderer: starts a new overlay on a target of this size (the GL context is current).
  void Begin(int width, int height);
  int DrawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void EnsureGl();

  int width_ = 0, height_ = 0;
  std::vector<Vertex> vertices_;
  const Texture* texture_ = nullptr;
  std::optional<Rect> clip_;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  int uViewport_ = -1, uTex_ = -1;
  int drawCalls_ = 0;
};

}  // namespace engine
