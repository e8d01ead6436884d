// Authoring commands in editor mode and their results written back into the level file.

#include "../../persistence/StoreTest.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "game/combat/LevelLocation.h"
#include "toolkit/services/EditorCommands.h"
#include "toolkit/services/EditorSave.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

// Building has two pieces with colliders and one bare renderer, to show which children the
// settings keep. The boxes differ in size so that their masses must differ too, and B rests
// exactly on A: A spans y 0 to 1, B 1 to 2.
const char* kLevel = R"({"objects": [
  {"id": 1, "name": "Level", "components": [{"type": "LevelLocation", "fields": {"_humansParent": 2, "_mechanismsParent": 4}}]},
  {"id": 2, "name": "Humans", "children": [
    {"id": 3, "name": "Soldier", "components": [{"type": "BaseDamagable"}, {"type": "BoxCollider"}]},
    {"id": 5, "name": "Sniper", "components": [{"type": "BaseDamagable"}]}]},
  {"id": 4, "name": "Mechanisms"},
  {"id": 6, "name": "Building", "components": [{"type": "BrokenPiecesSettings", "fields": {"_baseMass": 100}}],
   "children": [
    {"name": "A", "transform": {"position": [0, 0.5, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
      {"type": "Rigidbody"}, {"type": "MeshRenderer", "fields": {"mesh": "Box"}}, {"type": "FractureChunk", "fields": {"cellIndex": 0}}]},
    {"name": "B", "transform": {"position": [0, 1.5, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 1]}},
      {"type": "Rigidbody"}, {"type": "MeshRenderer", "fields": {"mesh": "Box"}}, {"type": "FractureChunk", "fields": {"cellIndex": 1}}]},
    {"name": "Whole", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box"}}]}]}
]})";

// Works on its own copy of the level in a temporary content directory, so the commands can rewrite
// the file without touching the project's content.
class Authoring : public StoreTest {
 protected:
  // The level has to be on disk before Open loads it. The resources are cleared after the
  // directory changes so that nothing loaded from the previous one is used again.
  Authoring() {
    std::filesystem::create_directories(content.Path() / "scenes");
    Write(content.Path() / "scenes" / "Authored.json", kLevel);
    Resources::SetContentDir(content.Path());
    Resources::Clear();
    Application::SetPersistentDataPath(temp.Path());
    Application::SetEditor(true);
  }
  // Editor mode and the content directory are global settings that would otherwise carry over into
  // later tests. This body runs before the content member is destroyed, so the resources have left
  // that directory by then.
  ~Authoring() override {
    Application::SetEditor(false);
    Resources::SetContentDir(testing_support::SourceDir() / "content");
    Resources::Clear();
  }
  // Each call makes a new engine and reads the level from disk again, so a second call sees just
  // what was saved. The scene builder must be installed before the load, and the level is not in
  // the build list, hence the permission.
  std::unique_ptr<Engine> Open() {
    auto eng = std::make_unique<Engine>();
    eng->UseFixedFrameTime();
    SceneFiles::InstallSceneBuilder(*eng);
    eng->SetAllowScenesOutsideBuildList(true);
    eng->LoadSceneNow("Authored");
    return eng;
  }
  // Parsing throws on an empty or broken file. Ordered JSON also compares the order of keys, so
  // equality catches reordered fields but not changed spacing.
  Json File() {
    std::ifstream in(content.Path() / "scenes" / "Authored.json");
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str());
  }
  // Searches the given list only, not the children below it, so nested objects take a second call.
  // The result points into the caller's JSON, which must outlive it.
  static const Json* Object(const Json& objects, const std::string& name) {
    for (const Json& o : objects)
      if (o["name"] == name) return &o;
    return nullptr;
  }
  static const Json* Component(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
      if (c["type"] == type) return &c;
    return nullptr;
  }

  testing_support::TempDir content;
};

}  // namespace

TEST_F(Authoring, ApplySettingsAndKillAreStoredWithTheLevel) {
  {
    // The inner scope ends this engine before the file is read, so the checks below rest on the
    // stored text and not on live objects.
    auto eng = Open();
    eng->ActiveScene()->CreateObject("MadeWhileLoading");  // not the file's: never stored
    Brassworks::EditorCommands::RunLine(*eng, "Building:ApplySettings");
    Brassworks::EditorCommands::RunLine(*eng, "Humans/Sniper:Kill");
    EXPECT_THROW(Brassworks::EditorCommands::RunLine(*eng, "Building:Kill"), Error);
    Brassworks::EditorSave::SaveActiveScene(*eng);
  }
  const Json file = File();
  const Json& objects = file["objects"];
  EXPECT_EQ(Object(objects, "MadeWhileLoading"), nullptr);
  const Json* building = Object(objects, "Building");
  ASSERT_NE(building, nullptr);
  // Stops the test here on a wrong count, since the loop indexes both children.
  ASSERT_EQ((*building)["children"].size(), 2u) << "the renderer without a collider is gone";
  // Mass is the base mass shared among the pieces, times the box diagonal: 100 / 2 = 50, so A
  // weighs 50 * sqrt(3), about 86.6, and B 50 * sqrt(6), about 122.5.
  const float diagonals[] = {std::sqrt(3.0f), std::sqrt(6.0f)};
  for (int i = 0; i < 2; ++i) {
    const Json& piece = (*building)["children"][static_cast<std::size_t>(i)];
    SCOPED_TRACE(piece["name"].get<std::string>());
    EXPECT_EQ(piece["layer"], 7);
    EXPECT_EQ(Component(piece, "FractureChunk"), nullptr);
    EXPECT_EQ((*Component(piece, "BoxCollider"))["fields"]["isTrigger"], true);
    const Json& body = (*Component(piece, "Rigidbody"))["fields"];
    EXPECT_EQ(body["isKinematic"], true);
    EXPECT_EQ(body["useGravity"], false);
    EXPECT_NEAR(body["mass"].get<float>(), 50.0f * diagonals[i], 1e-3f);
  }
  const Json& sniper = *Object((*Object(objects, "Humans"))["children"], "Sniper");
  // A killed target is stored as health below zero, which is why the count after reopening is one
  // and not two.
  EXPECT_LT((*Component(sniper, "BaseDamagable"))["fields"]["_health"].get<float>(), 0.0f);

  // The saved level opens as it was left: pieces held, one soldier to kill.
  auto eng = Open();
  EXPECT_EQ(eng->FindObjectOfType<LevelLocation>()->GetEnemiesCount(), 1);
  eng->RunFrames(30);
  // B is the upper piece; had gravity been left on for it or its body not been kinematic, it could
  // move during these frames.
  EXPECT_FLOAT_EQ(eng->ActiveScene()->Find("Building/B")->GetTransform().Position().y, 1.5f);
}

TEST_F(Authoring, SavingOutsideEditorModeOrOverABrokenFileChangesNothing) {
  const Json before = File();
  {
    auto eng = Open();
    // The level is opened in editor mode and the mode is dropped just for the save, so the refusal
    // comes from the save itself.
    Application::SetEditor(false);
    EXPECT_THROW(Brassworks::EditorSave::SaveActiveScene(*eng), Error);
    Application::SetEditor(true);
  }
  EXPECT_EQ(File(), before);
  // A file that is no longer JSON is not overwritten from memory.
  auto eng = Open();
  // The broken text is passed in as the current file content while the file on disk stays valid;
  // the error must come from parsing that text, not from the scene.
  EXPECT_THROW(Brassworks::EditorSave::SceneText(*eng, *eng->ActiveScene(), "{not json", "Authored.json"), Error);
  EXPECT_EQ(File(), before);
}
