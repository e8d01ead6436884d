#include "toolkit/services/EditorSave.h"

#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace Brassworks {

std::string EditorSave::SceneText(engine::Engine& engine, const engine::Scene& scene, const std::string& original,
                                  const std::string& fileForMessages) {
  std::string text = engine::SceneFiles::WriteSceneOver(scene, original, fileForMessages);
  try {
    // Read back (not opened) to be sure the file will load again.
    engine::SceneFiles::ReadScene(engine, text, scene.Name(), -1, fileForMessages);
  } catch (const std::exception& e) {
    throw engine::Error(fileForMessages + ": not saved, the written scene would not load: " + e.what());
  }
  return text;
}

std::filesystem::path EditorSave::SaveActiveScene(engine::Engine& engine) {
  if (!engine::Application::IsEditor()) throw engine::Error("--save: scenes are saved in editor mode only (--editor)");
  engine::Scene* scene = engine.ActiveScene();
  if (!scene) throw engine::Error("--save: no scene is open");
  const std::filesystem::path file = engine::SceneFiles::ScenePath(scene->Name());
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::Error("--save: cannot read " + file.string());
  std::stringstream original;
  original << in.rdbuf();
  const std::string text = SceneText(engine, *scene, original.str(), file.string());
  const std::filesystem::path temp = file.string() + ".saving";
  {
    // The enclosing block closes this stream before the rename; until then the original file is
    // untouched.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may fail only on its way to the disk, so it is flushed before the stream's
    // state is tested.
    out.flush();
    if (!out) {
      // This form of remove reports through the code instead of throwing, so a failed cleanup
      // cannot hide the write error.
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw engine::Error("--save: cannot write " + temp.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) throw engine::Error("--save: cannot replace " + file.string() + ": " + ec.message());
  return file;
}

}  // namespace Brassworks
