#include "tools/editor/LevelFolder.h"

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/DurableFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace editor {

namespace {

constexpr std::size_t kLongestSource = 4u << 20;  // far more than any level's source

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whether a file in `folder` has the stem `name` in another case of letters too.
bool NamedIn(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json" && Lower(e.path().stem().string()) == Lower(name)) return true;
  return false;
}

}  // namespace

LevelFolder LevelFolder::OfPlayer() { return LevelFolder(engine::Application::PersistentDataPath() / "edited"); }

std::string LevelFolder::NameProblem(const std::string& name) {
  if (name.empty()) return "a level needs a name";
  if (name.size() > 40) return fmt::format("'{}' is longer than 40 letters", name.substr(0, 40));
  if (!std::isalnum(static_cast<unsigned char>(name.front())))
    return fmt::format("'{}' does not start with a letter or digit", name);
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
      return fmt::format("'{}' holds '{}': a level's name is letters, digits, '-' and '_'", name, c);
  const auto& content = engine::Resources::ContentDir();
  if (NamedIn(content / "scenes", name) || NamedIn(content / "levels", name))
    return fmt::format("'{}' is the name of a level of the game", name);
  return {};
}

std::string LevelFolder::FreeName(const std::string& name) const {
  std::string base;
  for (char c : name.substr(0, 34))
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') base += c;
  if (base.empty() || !std::isalnum(static_cast<unsigned char>(base.front()))) base = "Level" + base;
  if (NameProblem(base).empty() && !Holds(base)) return base;
  for (int n = 2;; ++n) {
    const std::string candidate = fmt::format("{}-{}", base, n);
    if (NameProblem(candidate).empty() && !Holds(candidate)) return candidate;
  }
}

std::filesystem::path LevelFolder::SourcePath(const std::string& name) const {
  if (const std::string problem = NameProblem(name); !problem.empty()) throw engine::Error(problem);
  return root_ / "levels" / (name + ".json");
}

std::filesystem::path LevelFolder::ScenePath(const std::string& name) const {
  if (const std::string problem = NameProblem(name); !problem.empty()) throw engine::Error(problem);
  return root_ / "scenes" / (name + ".json");
}

std::vector<std::string> LevelFolder::Names() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(root_ / "levels", ec)) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".json" && e.is_regular_file(ec) && NameProblem(stem).empty()) out.push_back(stem);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool LevelFolder::Holds(const std::string& name) const {
  std::error_code ec;
  return NameProblem(name).empty() && NamedIn(root_ / "levels", name);
}

EditedLevel LevelFolder::Open(engine::Engine& engine, const std::string& name) const {
  const auto path = SourcePath(name);
  return EditedLevel::Open(engine, engine::ReadFileBounded(path, kLongestSource), name + ".json");
}

std::string LevelFolder::Save(engine::Engine& engine, const std::string& name, const EditedLevel& level) const {
  const auto source = SourcePath(name), scene = ScenePath(name);
  const std::string sceneText = level.SceneText(engine, name + ".json");
  std::filesystem::create_directories(source.parent_path());
  std::filesystem::create_directories(scene.parent_path());
  engine::WriteFileDurably(source, level.Text());
  engine::WriteFileDurably(scene, sceneText);
  return sceneText;
}

}  // namespace editor
