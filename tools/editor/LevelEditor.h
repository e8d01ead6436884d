#pragma once
// The level editor in the game (`salvo --edit LEVEL`): the level in hand and everything about
// the editing that outlives a scene (the selection, the tool, the view), and the two scenes it
// makes from the level: "LevelEditor", the level's world under the editor's free camera, palette
// and buttons (LevelEditorView), and "LevelEditorTry", the level as it plays, with a button back
// (a try neither advances the player's progress nor records stars).

#include "engine/core/Engine.h"
#include "engine/core/Module.h"
#include "tools/editor/EditedLevel.h"
#include "tools/editor/LevelFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace editor {

// "1 shot", "2 shots": a count with its noun, in the singular for one.
inline std::string Counted(long n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// What "Prove" found: the autoplay won the level within its shot budget, and in how many shots.
struct ProveResult {
  bool won = false;
  int shots = 0;
  int budget = 0;
  std::string why;  // what went wrong, when not won
};

class LevelEditor : public engine::Module {
 public:
  static constexpr const char* kEditScene = "LevelEditor";
  static constexpr const char* kTryScene = "LevelEditorTry";
  // "Yours/NAME" plays the player's level NAME (from the level map), as a try plays.
  static constexpr const char* kPlayPrefix = "Yours/";

  explicit LevelEditor(engine::Engine& engine) : engine_(engine) {}
  static LevelEditor& Of(engine::Engine& engine) { return engine.GetModule<LevelEditor>(); }

  // Takes the editor's scenes into the engine's scene builder (other names go on as before) and
  // hands the level map the player's levels.
  void Install();
  // Opens `name` for editing: "new" (an empty level), a level of the player's folder, or a
  // shipped level's source (content/levels/NAME.json; saved, it becomes a level of the player's
  // under a free name). Throws SourceError naming the line, or engine::Error for a name that is
  // neither; the level in hand stays as it was then.
  void Open(const std::string& name);
  // Hands the editor a level read elsewhere (an imported file, a shared link) to be saved as `name`.
  void Adopt(EditedLevel level, const std::string& name);

  EditedLevel& Level() { return level_; }
  const EditedLevel& Level() const { return level_; }
  const std::string& Name() const { return name_; }
  LevelFolder& Folder() { return folder_; }
  void SetFolder(LevelFolder folder) { folder_ = std::move(folder); }

  // The editing state the editor's scene shows.
  std::optional<Item> selection;
  int tool = -1;  // the palette entry a tap on the ground places; -1: none
  int palettePage = 0;
  std::string status;
  struct View {
    engine::Vector3 target{0, 0, 25};
    float yaw = 0, pitch = 38, distance = 70;
  } view;

  // Writes the level (source and scene) into the player's folder; the status says what happened.
  bool Save();
  // Opens the level as it plays; false (and the status says why) when it does not make a scene.
  bool Try();
  // Back to the editor's scene (also after an edit, to show it).
  void Back();
  // Asks for a proof at the end of this frame's loop (RunPendingProof runs it).
  void RequestProof() { proofRequested_ = true; }
  bool ProofRequested() const { return proofRequested_; }
  // Runs the autoplay on the level from its cannon, outside a frame: its frames play in the try
  // scene with a progress bar; a win sets the level's par to its shots. `progress` is told the
  // shots fired and the budget after every frame. Returns to the editor.
  ProveResult Prove(std::ostream& out, const std::function<void(int, int)>& progress = {});
  void RunPendingProof(std::ostream& out);
  const std::optional<ProveResult>& LastProof() const { return lastProof_; }
  // Shots fired while a proof runs, and its budget, for the progress bar.
  int ProofShots() const { return proofShots_; }
  int ProofBudget() const { return proofBudget_; }
  bool Proving() const { return proving_; }

  // The scene texts the two scenes are read from (made by the author library).
  std::string EditSceneText();
  std::string TrySceneText();

 private:
  std::unique_ptr<engine::Scene> Build(engine::Engine& e, const std::string& name, int index);

  engine::Engine& engine_;
  engine::Engine::SceneBuilder previous_;
  EditedLevel level_;
  std::string name_ = "MyLevel";
  LevelFolder folder_ = LevelFolder::OfPlayer();
  std::string cachedText_, cachedScene_;
  bool proofRequested_ = false, proving_ = false;
  int proofShots_ = 0, proofBudget_ = 0;
  std::optional<ProveResult> lastProof_;
};

}  // namespace editor
