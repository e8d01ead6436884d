#include "tools/editor/LevelEditor.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/Autoplay.h"
#include "game/levels/EditedLevelsSection.h"
#include "game/levels/ShotBudget.h"
#include "persistence/GameSaver.h"
#include "tools/editor/LevelEditorView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ostream>

namespace editor {

using engine::Json;

namespace {

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 60) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// The level's scene as the editor shows or tries it: the level's own "Level" object keeps its
// targets and budget but not its end-of-game controller (which would count a try as the
// player's progress) nor its stars. The editor's view leaves out the cannon's rig and the level's
// interface too.
std::string Adapted(const std::string& sceneText, bool view, bool placeholderTarget) {
  Json doc = Json::parse(sceneText);
  Json kept = Json::array();
  for (Json& o : doc["objects"]) {
    const long long id = o.value("id", 0LL);
    if (view && (id == 5 || id == 8)) continue;
    if (id == 3 && o.contains("components")) {
      Json comps = Json::array();
      for (Json& c : o["components"])
        if (c.value("type", "") != "EndGameController" && c.value("type", "") != "LevelStars") comps.push_back(c);
      o["components"] = comps;
    }
    if (id == 2 && view && o.contains("components")) {
      // No game windows over the editor (they want a cannon).
      Json comps = Json::array();
      for (Json& c : o["components"])
        if (c.value("type", "") != "WindowsControllerInstaller") comps.push_back(c);
      o["components"] = comps;
    }
    if (id == 6 && placeholderTarget) o["children"] = Json::array();
    kept.push_back(std::move(o));
  }
  doc["objects"] = std::move(kept);
  return doc.dump();
}

}  // namespace

void LevelEditor::Install() {
  if (previous_) return;
  previous_ = engine_.GetSceneBuilder();
  engine_.SetExtraScenes([](const std::string& name) {
    return name == kEditScene || name == kTryScene || name.rfind(kPlayPrefix, 0) == 0;
  });
  EditedLevelsSection::Levels().names = [this] { return folder_.Names(); };
  EditedLevelsSection::Levels().play = [this](const std::string& name) {
    engine_.LoadScene(std::string(kPlayPrefix) + name);
  };
  engine_.SetSceneBuilder([this](engine::Engine& e, const std::string& name, int index) { return Build(e, name, index); });
}

void LevelEditor::Open(const std::string& name) {
  EditedLevel level;
  std::string as;
  const auto shipped = engine::Resources::ContentDir() / "levels" / (name + ".json");
  std::error_code ec;
  if (name == "new") {
    as = folder_.FreeName("MyLevel");
  } else if (PlainName(name) && folder_.Holds(name)) {
    level = folder_.Open(engine_, name);
    as = name;
  } else if (PlainName(name) && std::filesystem::is_regular_file(shipped, ec)) {
    level = EditedLevel::Open(engine_, engine::ReadFileBounded(shipped, 4u << 20), name + ".json");
    as = folder_.FreeName(name);
  } else {
    throw engine::Error(fmt::format("--edit: '{}' is neither a level of the game (content/levels) nor one of yours ({}); "
                                    "'new' makes an empty one",
                                    name, (folder_.Root() / "levels").string()));
  }
  Adopt(std::move(level), as);
}

void LevelEditor::Adopt(EditedLevel level, const std::string& name) {
  level_ = std::move(level);
  name_ = name;
  selection.reset();
  tool = -1;
  status.clear();
  lastProof_.reset();
  // The view looks from behind the cannon at the middle between it and what the level holds,
  // from far enough to see both.
  const engine::Vector3 cannon = level_.PositionOf({"cannon", 0});
  engine::Vector3 sum(0.0f);
  const auto items = level_.Items();
  for (const Item& i : items)
    if (i.list != "cannon") sum += level_.PositionOf(i);
  const engine::Vector3 middle = items.size() > 1 ? sum / static_cast<float>(items.size() - 1) : cannon + engine::Vector3(0, 0, 25);
  view.target = (cannon + middle) * 0.5f;
  float spread = 18;
  for (const Item& i : items) spread = std::max(spread, glm::length(level_.PositionOf(i) - view.target));
  view.distance = std::clamp(spread * 1.8f, 30.0f, 250.0f);
  view.pitch = 40;
  view.yaw = level_.YawOf({"cannon", 0});
}

std::string LevelEditor::EditSceneText() {
  // A level without a target makes no scene; its view is made with one far away, left out.
  EditedLevel shown = level_;
  const bool placeholder = !level_.Source().contains("targets");
  if (placeholder) {
    const engine::Vector3 c = level_.PositionOf({"cannon", 0});
    shown.Place({"person"}, c + engine::Vector3(0, 0, -250));
  }
  const std::string text = shown.Text() + (placeholder ? "view" : "");
  if (text != cachedText_) {
    cachedScene_ = shown.SceneText(engine_, name_ + ".json");
    cachedText_ = text;
  }
  return Adapted(cachedScene_, true, placeholder);
}

std::string LevelEditor::TrySceneText() {
  const std::string text = level_.Text();
  if (text != cachedText_) {
    cachedScene_ = level_.SceneText(engine_, name_ + ".json");
    cachedText_ = text;
  }
  return Adapted(cachedScene_, false, false);
}

std::unique_ptr<engine::Scene> LevelEditor::Build(engine::Engine& e, const std::string& name, int index) {
  const bool edit = name == kEditScene, trying = name == kTryScene;
  if (name.rfind(kPlayPrefix, 0) == 0) {
    // One of the player's levels, from its saved scene, played as a try is.
    const std::string level = name.substr(std::string(kPlayPrefix).size());
    if (!folder_.Holds(level)) throw engine::Error(fmt::format("'{}' is not one of your levels", level));
    const std::string text = engine::ReadFileBounded(folder_.ScenePath(level), 64u << 20);
    auto scene = engine::SceneFiles::ReadScene(e, Adapted(text, false, false), name, -1, folder_.ScenePath(level).string());
    engine::SceneObject& ui = scene->CreateObject("Editor Try");
    ui.AddComponent<engine::RectTransform>();
    ui.AddComponent<EditorTryControls>().SetPlaying(level);
    return scene;
  }
  if (!edit && !trying) return previous_(e, name, index);
  auto scene = engine::SceneFiles::ReadScene(e, edit ? EditSceneText() : TrySceneText(), name, -1, name_ + ".json");
  engine::SceneObject& ui = scene->CreateObject(edit ? "Level Editor" : "Editor Try");
  ui.AddComponent<engine::RectTransform>();
  if (edit) {
    ui.AddComponent<engine::Canvas>();
    // The whole screen takes what no button takes: the view's drags and taps.
    ui.AddComponent<engine::Image>().SetColor({0, 0, 0, 0});
    ui.AddComponent<LevelEditorView>();
  } else {
    ui.AddComponent<EditorTryControls>();
  }
  return scene;
}

bool LevelEditor::Save() {
  try {
    folder_.Save(engine_, name_, level_);
    status = fmt::format("Saved {}", name_);
    return true;
  } catch (const std::exception& e) {
    status = e.what();
    return false;
  }
}

bool LevelEditor::Try() {
  try {
    TrySceneText();
  } catch (const std::exception& e) {
    status = e.what();
    return false;
  }
  status.clear();
  return engine_.LoadScene(kTryScene);
}

void LevelEditor::Back() { engine_.LoadScene(kEditScene); }

ProveResult LevelEditor::Prove(std::ostream& out, const std::function<void(int, int)>& progress) {
  ProveResult result;
  try {
    TrySceneText();
  } catch (const std::exception& e) {
    result.why = e.what();
    status = fmt::format("Not proved: {}", result.why);
    lastProof_ = result;
    return result;
  }
  proving_ = true;
  proofShots_ = 0;
  // The autoplay plays a level as after the tutorial; the player's own state of it comes back after.
  const bool tutorialDone = GameSaver::Save().Tutorial.IsCompleted;
  try {
    engine_.LoadSceneNow(kTryScene);
    Autoplay::Options o;
    o.maxLevels = 1;
    o.tutorialDone = true;
    o.onFrame = [&] {
      if (auto* s = engine_.ActiveScene())
        for (EditorTryControls* c : s->FindAll<EditorTryControls>()) proofShots_ = c->Shots();
      if (progress) progress(proofShots_, proofBudget_);
      return true;
    };
    for (auto* b : engine_.ActiveScene()->FindAll<ShotBudget>()) proofBudget_ = b->Shots();
    Autoplay play(engine_, out, o);
    play.Run();
    if (!play.Results().empty()) {
      const auto& r = play.Results().front();
      result.won = r.won;
      result.shots = r.shots;
      result.budget = r.budget;
      result.why = r.why;
    } else {
      result.why = "the level did not start";
    }
  } catch (const std::exception& e) {
    result.why = e.what();
  }
  GameSaver::Save().Tutorial.IsCompleted = tutorialDone;
  proving_ = false;
  if (result.won) {
    level_.SetPar(result.shots);
    status = fmt::format("Proved: won in {} of {}; par {}", Counted(result.shots, "shot"), result.budget, result.shots);
  } else {
    status = fmt::format("Not won within {}: {}", Counted(result.budget, "shot"), result.why);
  }
  lastProof_ = result;
  engine_.LoadSceneNow(kEditScene);
  return result;
}

void LevelEditor::RunPendingProof(std::ostream& out) {
  if (!proofRequested_) return;
  proofRequested_ = false;
  Prove(out);
}

}  // namespace editor
