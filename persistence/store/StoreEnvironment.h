#pragma once
// What the save store takes from the application: the persistent data directory, the
// editor and development-build flags, and the look-up of its settings asset among the
// built-in resources. By default these are engine::Application's facts and
// engine::Resources; a test or a tool may set its own before the store is first used.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Plinth::GameSaver {

class GameSaverSettings;

struct StoreEnvironment {
  std::function<std::filesystem::path()> persistentDataPath;
  std::function<bool()> isEditor;
  std::function<bool()> isDevelopmentBuild;
  // The settings asset of that name, or null when the application ships none.
  std::function<std::shared_ptr<GameSaverSettings>(const std::string& name)> findSettings;

  // The environment in effect. Unset members fall back to the application's facts.
  static const StoreEnvironment& Current();
  static void Set(StoreEnvironment environment);
  // Back to the application's facts.
  static void Reset();

  std::filesystem::path PersistentDataPath() const;
  bool IsEditor() const;
  bool IsDevelopmentBuild() const;
  std::shared_ptr<GameSaverSettings> FindSettings(const std::string& name) const;
};

}  // namespace Plinth::GameSaver
