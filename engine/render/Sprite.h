#pragma once
// A sprite: a rectangle of a texture, in the texture's pixels (x from the left, y from the top).

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

class Sprite {
 public:
  Sprite() = default;
  // The whole texture.
  explicit Sprite(std::shared_ptr<const Texture> texture)
      : texture_(std::move(texture)),
        rect_{0, 0, texture_ ? float(texture_->Width()) : 0.0f, texture_ ? float(texture_->Height()) : 0.0f} {}
  Sprite(std::shared_ptr<const Texture> texture, const Rect& pixelRect)
      : texture_(std::move(texture)), rect_(pixelRect) {}

  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  const Rect& PixelRect() const { return rect_; }
  float Width() const { return rect_.width; }
  float Height() const { return rect_.height; }
  // The rectangle in texture coordinates (0..1, v from the top), as the quad batch takes it.
  Rect UvRect() const {
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0) return {0, 0, 1, 1};
    const float w = float(texture_->Width()), h = float(texture_->Height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
  }

 private:
  std::shared_ptr<const Texture> texture_;
  Rect rect_{};
};

}  // namespace engine
