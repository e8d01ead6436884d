#pragma once
// An image: its rectangle filled with its colour, or with a sprite tinted by its colour.
// Scene files name the sprite's picture by its path under the content folder ("sprite":
// "pictures/crosshair.png"); it is loaded when the image is created.

#include "engine/assets/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
 public:
  SALVO_REFLECT(Image);

  Image() = default;
  Image(const Image&) = default;

  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  bool HasSprite() const { return sprite_.GetTexture() != nullptr; }

  // The sprite's size in pixels, else the rectangle's size.
  Vector2 PreferredSize() const override;
  void Populate(UiDrawList& list) override;
  void OnCreate() override;

 private:
  std::string spriteFile_;
  Sprite sprite_;
};

}  // namespace engine
