#pragma once
// Pictures from the content folder by path ("textures/crosshair.png"), loaded once and shared.

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

class Textures {
 public:
  // Null when the file is missing or not an image (the reason goes to the log at error level).
  static std::shared_ptr<const Texture> Load(const std::string& path);
  // Throws engine::Error naming the file.
  static std::shared_ptr<const Texture> LoadOrThrow(const std::string& path);
  // A sprite of the whole picture; an empty sprite when it does not load.
  static Sprite LoadSprite(const std::string& path);
  // Forgets what was loaded.
  static void Clear();
};

}  // namespace engine
