/*
 * Writes the open scene back to its file, keeping only objects the file already held.
 * SaveActiveScene reads the current file; SceneText serializes the live scene, filters it through
 * Keep and reads the result back as a test. The text then goes to a temporary file that is renamed
 * over the original, so a scene that fails the test never reaches the disk.
 */
#include "toolkit/services/EditorSave.h"

#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Brassworks {

namespace {

using Json = nlohmann::ordered_json;

// Keeps, among `written`, the objects that `original` holds: each original object takes the
// first written one of its name not yet taken, and so on down the children.
Json Keep(const Json& written, const Json& original) {
  Json out = Json::array();
  if (!written.is_array() || !original.is_array()) return out;
  // Marks written objects already matched: with two originals named "Crate", the second takes the
  // second written "Crate", not the first again.
  std::vector<bool> taken(written.size(), false);
  // The outer loop runs over the originals, so the result follows their order, and an original
  // with no written match is left out.
  for (const Json& o : original) {
    const std::string name = o.is_object() && o.contains("name") && o["name"].is_string()
                                 ? o["name"].get<std::string>()
                                 : std::string("Object");
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (taken[i] || written[i].value("name", std::string("Object")) != name) continue;
      taken[i] = true;
      Json copy = written[i];
      const Json noChildren = Json::array();
      const Json& originalChildren = o.is_object() && o.contains("children") ? o["children"] : noChildren;
      if (copy.contains("children")) {
        copy["children"] = Keep(copy["children"], originalChildren);
        // When no child survives the filter, the key goes too, rather than leaving an empty list.
        if (copy["children"].empty()) copy.erase("children");
      }
      out.push_back(std::move(copy));
      break;
    }
  }
  return out;
}

}  // namespace

std::string EditorSave::SceneText(engine::Engine& engine, const engine::Scene& scene, const std::string& original,
                                  const std::string& fileForMessages) {
  Json originalDoc;
  try {
    originalDoc = Json::parse(original);
  } catch (const Json::exception& e) {
    throw engine::Error(fileForMessages + ": the file the scene came from is not valid JSON: " + e.what());
  }
  Json doc = Json::parse(engine::SceneFiles::WriteScene(scene));
  const Json noObjects = Json::array();
  // Only the objects are filtered; the rest of the document stays as the live scene wrote it. A
  // file without "objects" keeps none.
  doc["objects"] = Keep(doc["objects"], originalDoc.contains("objects") ? originalDoc["objects"] : noObjects);
  std::string text = doc.dump(1) + "\n";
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
