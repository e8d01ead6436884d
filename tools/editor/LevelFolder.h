#pragma once
// The folder of the player's own levels, laid out as the content folder is for the shipped ones:
// ROOT/levels/NAME.json holds a level's source, ROOT/scenes/NAME.json the scene the author library
// makes of it (as `salvo-author levels` does for content/). Names are checked before anything is
// written, so a name from outside (a shared link, an imported file) can only ever name a file in
// these two folders, and never one of a shipped level.

#include "tools/editor/EditedLevel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace editor {

class LevelFolder {
 public:
  explicit LevelFolder(std::filesystem::path root) : root_(std::move(root)) {}
  // The player's: "edited" in the persistent data directory.
  static LevelFolder OfPlayer();

  // What is wrong with `name` as the name of an edited level, or nothing: 1 to 40 letters,
  // digits, '-' or '_', starting with a letter or digit, and not the name of a shipped scene or
  // level source (in any case of letters).
  static std::string NameProblem(const std::string& name);
  // A name for a copy of `name` that is free here ("Level3" -> "Level3-2").
  std::string FreeName(const std::string& name) const;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path SourcePath(const std::string& name) const;
  std::filesystem::path ScenePath(const std::string& name) const;
  // The names of the levels kept here, in name order.
  std::vector<std::string> Names() const;
  bool Holds(const std::string& name) const;

  // The level `name` read back and checked (SourceError naming the line when it does not make a
  // level; nothing is written either way).
  EditedLevel Open(engine::Engine& engine, const std::string& name) const;
  // Writes the level's source and scene under `name`. The scene is made first: a level that
  // does not make one (SourceError) writes nothing, and each file is replaced in one step.
  // Returns the scene's text.
  std::string Save(engine::Engine& engine, const std::string& name, const EditedLevel& level) const;

 private:
  std::filesystem::path root_;
};

}  // namespace editor
