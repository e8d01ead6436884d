/*
 * Keeps one map from path string to texture: a load looks there first and reads the file only on a
 * miss. A path that fails to load is not stored, so the next call tries the file again.
 */
#include "engine/render/Textures.h"

#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const Texture>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Texture>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const Texture> Textures::LoadOrThrow(const std::string& path) {
  auto it = Cache().find(path);
  if (it != Cache().end()) return it->second;
  auto t = std::make_shared<const Texture>(Texture::LoadFile(Resources::ContentDir() / path));
  Cache().emplace(path, t);
  return t;
}

std::shared_ptr<const Texture> Textures::Load(const std::string& path) {
  try {
    return LoadOrThrow(path);
  } catch (const Error& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

Sprite Textures::LoadSprite(const std::string& path) {
  auto t = Load(path);
  return t ? Sprite(t) : Sprite();
}

// Textures still held by callers stay alive through their shared pointers.
void Textures::Clear() { Cache().clear(); }

}  // namespace engine
