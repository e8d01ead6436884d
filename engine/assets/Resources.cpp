/*
 * Finds assets and prefabs by name, keeping each one that loads in a process-wide cache. A lookup
 * tries the cache, then checks the name, then looks for the file under the content folder, and
 * only then reads it. Asset files are parsed here, while prefab files go through a reader function
 * that must be installed before the first prefab file is read. LoadAsset and LoadPrefab wrap the
 * throwing forms and turn an exception into a log line and an empty result.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/FieldJson.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#ifndef SALVO_CONTENT_DIR
#define SALVO_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

struct State {
  std::filesystem::path content = SALVO_CONTENT_DIR;
  std::map<std::string, std::shared_ptr<Asset>> assets;
  std::map<std::string, Prefab> prefabs;
  std::set<std::string> loadingAssets;  // assets being read, to catch an asset that names itself
  std::set<std::string> loadingPrefabs;
  Resources::PrefabReader prefabReader = nullptr;
};

// Built on the first call, so code that runs during static initialization in another source file,
// such as a call to SetPrefabReader, finds a constructed State.
State& S() {
  static State s;
  return s;
}

// Keeps lookups inside the content folder. The empty test must come first, because front() on an
// empty string is undefined. The ".." test also refuses a harmless name such as "a..b".
bool ValidName(const std::string& name) {
  return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

}  // namespace

std::string Resources::ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error(fmt::format("{}: cannot be read", file.string()));
  std::ostringstream ss;
  // An empty file gives an empty string: inserting nothing sets only the failbit of ss, and str()
  // still works.
  ss << in.rdbuf();
  return ss.str();
}

void Resources::SetContentDir(const std::filesystem::path& dir) {
  S().content = dir;
  // Cached entries came from the old folder, so they must go, or known names would keep giving the
  // old content.
  Clear();
}

const std::filesystem::path& Resources::ContentDir() { return S().content; }

std::shared_ptr<Asset> Resources::ParseAsset(const std::string& text, const std::string& name,
                                             const std::string& file) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const std::exception& e) {
    throw Error(fmt::format("{}: not valid JSON ({})", file, e.what()));
  }
  if (!doc.is_object()) throw Error(fmt::format("{}: an asset file holds one object", file));
  // A misspelled member, say "field" for "fields", stops the load here instead of leaving the
  // asset silently at its defaults.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "type" && it.key() != "fields")
      throw Error(fmt::format("{}: unknown member \"{}\" (an asset has \"type\" and \"fields\")", file, it.key()));
  auto type = doc.find("type");
  if (type == doc.end() || !type->is_string()) throw Error(fmt::format("{}: the asset has no \"type\" string", file));
  const TypeInfo* info = Registry::Find(type->get<std::string>());
  if (!info || info->Kind() != TypeKind::Asset)
    throw Error(fmt::format("{}: unknown asset type '{}'", file, type->get<std::string>()));
  auto asset = info->CreateAsset();
  if (!asset) throw Error(fmt::format("{}: asset type '{}' cannot be created", file, info->Name()));
  asset->SetName(name);
  ReferenceResolver resolver;
  try {
    if (auto f = doc.find("fields"); f != doc.end()) json::ReadFields(*info, static_cast<Asset*>(asset.get()), *f, resolver);
    if (const FieldInfo* missing = json::MissingRequired(*info, static_cast<Asset*>(asset.get())))
      throw FieldError(missing->Name(), "a required reference is not set");
    // Runs only once the fields are read and the required references are present. A FieldError
    // thrown from it is reported with file, asset and field like a reading error.
    asset->OnLoaded();
  } catch (const FieldError& e) {
    throw Error(fmt::format("{}: asset '{}' ({}), field '{}': {}", file, name, info->Name(), e.Field(), e.what()));
  }
  return asset;
}

std::shared_ptr<Asset> Resources::LoadAssetOrThrow(const std::string& name) {
  auto& s = S();
  // The cache is asked before the name and file checks, so an asset given to Add needs no file.
  if (auto it = s.assets.find(name); it != s.assets.end()) return it->second;
  if (!ValidName(name)) return nullptr;
  const auto file = s.content / "assets" / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  if (s.loadingAssets.count(name)) throw Error(fmt::format("{}: the asset refers back to itself", file.string()));
  // The name stays marked while its file is read. If reading A loads B and B asks for A again, A
  // is not cached yet but is marked, so the check above throws instead of recursing forever.
  s.loadingAssets.insert(name);
  std::shared_ptr<Asset> asset;
  try {
    asset = ParseAsset(ReadText(file), name, file.string());
  } catch (...) {
    // Without this, a failed load would leave the mark behind, and the next try would be reported
    // as a self-reference.
    s.loadingAssets.erase(name);
    throw;
  }
  s.loadingAssets.erase(name);
  // Only a finished asset is stored. Failures and unknown names are not remembered, so a later
  // call looks at the disk again.
  s.assets[name] = asset;
  return asset;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& name) {
  try {
    return LoadAssetOrThrow(name);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

Prefab Resources::LoadPrefabOrThrow(const std::string& name) {
  auto& s = S();
  if (auto it = s.prefabs.find(name); it != s.prefabs.end()) return it->second;
  if (!ValidName(name)) return {};
  const auto file = s.content / "prefabs" / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  if (!s.prefabReader) throw Error(fmt::format("{}: no reader for prefab files is installed", file.string()));
  if (s.loadingPrefabs.count(name)) throw Error(fmt::format("{}: the prefab contains itself", file.string()));
  // A prefab file may hold instances of other prefabs, which come back through this method, so the
  // set holds the whole chain of prefabs being read.
  s.loadingPrefabs.insert(name);
  Prefab p;
  try {
    p = s.prefabReader(file, name);
  } catch (...) {
    s.loadingPrefabs.erase(name);
    throw;
  }
  s.loadingPrefabs.erase(name);
  s.prefabs[name] = p;
  return p;
}

Prefab Resources::LoadPrefab(const std::string& name) {
  try {
    return LoadPrefabOrThrow(name);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return {};
  }
}

void Resources::Add(std::shared_ptr<Asset> asset) {
  if (!asset) return;
  // std::move is only a cast here, so Name() is still read from a valid pointer before the
  // assignment takes it. An earlier asset of the same name is replaced.
  S().assets[asset->Name()] = std::move(asset);
}

void Resources::AddPrefab(const std::string& name, std::shared_ptr<const SceneObject> root) {
  S().prefabs[name] = Prefab(std::move(root), name);
}

void Resources::Clear() {
  S().assets.clear();
  S().prefabs.clear();
}

void Resources::SetPrefabReader(PrefabReader reader) { S().prefabReader = reader; }

}  // namespace engine
