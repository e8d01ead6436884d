#pragma once
// Scene, prefab and build-list files (formats: docs/formats.md).
//
//   content/scenes/NAME.json   a scene: its object tree, prefab instances with overrides
//   content/prefabs/NAME.json  an object template (read through engine::Resources)
//   content/build.json         the build list, boot scene first
//
// Reading makes every object first, then reads the fields, so references may point anywhere in
// the file; then prefab instance overrides apply and required references are checked. A file
// that does not load throws engine::Error with one message naming the file, the object path and
// the field; nothing of it stays in the world.

#include "engine/core/Engine.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneFiles {
 public:
  // Makes the engine build scenes from content/scenes/NAME.json (injected before they open).
  static void InstallSceneBuilder(Engine& engine);

  // A scene read from JSON text, not open yet, installed and injected. `file` names it in messages.
  static std::unique_ptr<Scene> ReadScene(Engine& engine, const std::string& text, const std::string& name,
                                          int buildIndex, const std::string& file);
  static std::unique_ptr<Scene> ReadSceneFile(Engine& engine, const std::filesystem::path& file,
                                              const std::string& name, int buildIndex);
  // The path of a scene's file under the content folder.
  static std::filesystem::path ScenePath(const std::string& name);

  // The build list (scene names, boot scene first); each must have its scene file.
  static std::vector<std::string> ReadBuildList(const std::filesystem::path& file);
  // Reads content/build.json and hands it to the engine.
  static void LoadBuildList(Engine& engine);

  // Writes a scene or a hierarchy back as a file (ids are given anew; prefab instances are
  // written out in full). Throws engine::Error for a component whose type is not registered.
  static std::string WriteScene(const Scene& scene);
  static std::string WritePrefab(const SceneObject& root);
  // Writes `scene` back in the form of `original`, the scene file it was read from: only the
  // objects that file holds (matched by name, level by level; what the scene made while it
  // loaded is left out), plain objects with their ids and every registered field, prefab
  // instances as instances whose overrides hold what differs from their prefab, references into
  // instances as id paths. `file` names the original in messages.
  static std::string WriteSceneOver(const Scene& scene, const std::string& original, const std::string& file);
};

}  // namespace engine
