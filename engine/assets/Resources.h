#pragma once
// Resources by name: configuration assets (content/assets/NAME.json) and object templates
// (content/prefabs/NAME.json), loaded on first use and kept for the life of the process.
//
//   auto settings = engine::Resources::Load<GameSaverSettings>("GameSaverSettings");
//   if (settings) ...   // null for an unknown name (not an error)
//
// A file that exists but does not load gives null from Load (the reason goes to the log at
// error level); the *OrThrow forms throw engine::Error with the file, the object and the field.

#include "engine/assets/Asset.h"
#include "engine/assets/Prefab.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Resources {
 public:
  // The content folder (default: the project's content/ folder).
  // A whole file as text; throws engine::Error ("<file>: cannot be read") when it cannot be.
  static std::string ReadText(const std::filesystem::path& file);
  static void SetContentDir(const std::filesystem::path& dir);
  static const std::filesystem::path& ContentDir();

  template <class T>
  static std::shared_ptr<T> Load(const std::string& name) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name));
  }
  static std::shared_ptr<Asset> LoadAsset(const std::string& name);
  static std::shared_ptr<Asset> LoadAssetOrThrow(const std::string& name);
  // An asset parsed from JSON text (`file` names it in messages); not kept under its name.
  static std::shared_ptr<Asset> ParseAsset(const std::string& text, const std::string& name,
                                           const std::string& file);

  // An empty Prefab for an unknown name.
  static Prefab LoadPrefab(const std::string& name);
  static Prefab LoadPrefabOrThrow(const std::string& name);

  // Assets and templates made in code, found by name like loaded ones.
  static void Add(std::shared_ptr<Asset> asset);
  static void AddPrefab(const std::string& name, std::shared_ptr<const SceneObject> root);
  // Forgets everything loaded or added (tests; a changed content folder).
  static void Clear();

  // Used by the scene file reader, which knows how to read prefab files.
  using PrefabReader = Prefab (*)(const std::filesystem::path& file, const std::string& name);
  static void SetPrefabReader(PrefabReader reader);
};

}  // namespace engine
