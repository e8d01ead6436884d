#include "engine/assets/Application.h"

#include "engine/assets/Preferences.h"

#include <cstdlib>
#include <optional>

namespace engine {

namespace {
struct State {
  std::optional<std::filesystem::path> dataPath;  // the one in effect, once known
  bool dataPathSet = false;                        // set by SetPersistentDataPath, not the default
  bool editor = false;
  int targetFrameRate = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

// An unset, empty or relative XDG_DATA_HOME is passed over: with "data" there and HOME=/home/me
// the result is /home/me/.local/share/salvo. Without HOME it falls back to the working directory.
std::filesystem::path Application::DefaultPersistentDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "salvo";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "salvo";
  return std::filesystem::current_path() / ".salvo-data";
}

const std::filesystem::path& Application::PersistentDataPath() {
  auto& s = S();
  if (!s.dataPath) {
    s.dataPath = DefaultPersistentDataPath();
    if (s.editor || IsDevelopmentBuild()) *s.dataPath /= kEditorDataFolder;
  }
  return *s.dataPath;
}

void Application::SetPersistentDataPath(const std::filesystem::path& dir) {
  S().dataPath = dir;
  S().dataPathSet = true;
  Preferences::Reload();
}

bool Application::IsEditor() { return S().editor; }

void Application::SetEditor(bool editor) {
  auto& s = S();
  if (s.editor == editor) return;
  s.editor = editor;
  if (!s.dataPathSet && s.dataPath) {  // the default follows the flag
    s.dataPath.reset();
    Preferences::Reload();
  }
}
int Application::TargetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

}  // namespace engine
