/*
 * An image's picture is found through a shared cache when the image is created, and its rectangle
 * is later turned into one quad, textured or plain. A picture that fails to load is logged and
 * leaves the image without a sprite, so it is drawn in its colour alone.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Registry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

#include <exception>
#include <map>

namespace engine {

namespace {

// Pictures are shared by every image that shows them.
std::shared_ptr<Texture> LoadPicture(const std::filesystem::path& file) {
  // Weak entries let a picture go with its last user; the next request then loads it anew.
  static std::map<std::filesystem::path, std::weak_ptr<Texture>> cache;
  if (auto t = cache[file].lock()) return t;
  auto t = Texture::LoadShared(file);
  cache[file] = t;
  return t;
}

}  // namespace

void Image::OnCreate() {
  // A sprite set before creation wins over the file name.
  if (spriteFile_.empty() || HasSprite()) return;
  try {
    sprite_ = Sprite(LoadPicture(Resources::ContentDir() / spriteFile_));
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Image '{}': sprite '{}' not loaded: {}", GetSceneObject().Path(), spriteFile_, e.what()));
  }
}

Vector2 Image::PreferredSize() const {
  if (HasSprite()) return {sprite_.Width(), sprite_.Height()};
  return Graphic::PreferredSize();
}

void Image::Populate(UiDrawList& list) {
  const RectTransform* r = Rect();
  if (!r) return;
  if (DrawColor().a <= 0.0f) return;  // invisible, but still a touch target
  UiQuad q = QuadFor(r->LocalRect());
  if (HasSprite()) {
    // The quad holds a bare pointer, so the sprite must keep its texture until the list has been
    // drawn.
    q.texture = sprite_.GetTexture().get();
    q.uv = sprite_.UvRect();
  }
  list.Add(q);
}

SALVO_COMPONENT(Image) {
  t.Base<Graphic>();
  t.Field("sprite", &Image::spriteFile_);
}

}  // namespace engine
