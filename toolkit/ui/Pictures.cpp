/*
 * Loads picture files into shared textures and wraps them as sprites, turning a failed load into a
 * log entry.
 */
#include "toolkit/ui/Pictures.h"

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"

#include <fmt/format.h>

#include <exception>
#include <map>
#include <memory>

namespace Brassworks {

engine::Sprite Pictures::Load(const std::string& file, const engine::Component& user) {
  if (file.empty()) return {};
  // Weak pointers keep no texture alive: once its last owner is gone, lock() fails and the next
  // request reads the file again.
  static std::map<std::string, std::weak_ptr<engine::Texture>> cache;
  const std::string path = (engine::Resources::ContentDir() / file).string();
  if (auto t = cache[path].lock()) return engine::Sprite(t);
  try {
    // The entry is filled after a successful load, so a failed path stays empty and is tried again
    // on the next call.
    auto t = engine::Texture::LoadShared(path);
    cache[path] = t;
    return engine::Sprite(t);
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("'{}': picture '{}' not loaded: {}", user.GetSceneObject().Path(), file, e.what()));
    return {};
  }
}

}  // namespace Brassworks
