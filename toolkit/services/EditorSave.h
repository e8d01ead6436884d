#pragma once
// Writes the results of authoring commands back into a scene's file (`salvo --editor --scene
// NAME --command ... --save`) through SceneFiles::WriteSceneOver: the objects the file holds,
// plain ones with every registered field, prefab instances as instances with overrides; what
// the scene makes while it loads (window managers' canvases and windows, say) is not stored.
// The new text is read back as a scene before it replaces the file; a text that would not load,
// or a change an instance cannot store, is refused with the reason and the file is left as it was.

#include <filesystem>
#include <string>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace Brassworks {

class EditorSave {
 public:
  // The file text for `scene` when `original` is the text it was loaded from.
  static std::string SceneText(engine::Engine& engine, const engine::Scene& scene, const std::string& original,
                               const std::string& fileForMessages);
  // Writes the active scene over its file under the content folder (temporary file, then
  // rename). Throws engine::Error outside editor mode or when the new text does not load.
  static std::filesystem::path SaveActiveScene(engine::Engine& engine);
};

}  // namespace Brassworks
