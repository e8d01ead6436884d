#include "persistence/store/StoreEnvironment.h"

#include "engine/assets/Resources.h"
#include "persistence/store/GameSaverSettings.h"

#include <cstdlib>

namespace Plinth::GameSaver {
namespace {

StoreEnvironment& Slot() {
  static StoreEnvironment environment;
  return environment;
}

std::filesystem::path DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "salvo";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "salvo";
  return std::filesystem::current_path() / "salvo-data";
}

}  // namespace

const StoreEnvironment& StoreEnvironment::Current() { return Slot(); }
void StoreEnvironment::Set(StoreEnvironment environment) { Slot() = std::move(environment); }
void StoreEnvironment::Reset() { Slot() = StoreEnvironment{}; }

std::filesystem::path StoreEnvironment::PersistentDataPath() const {
  return persistentDataPath ? persistentDataPath() : DefaultDataPath();
}

bool StoreEnvironment::IsEditor() const { return isEditor ? isEditor() : false; }

bool StoreEnvironment::IsDevelopmentBuild() const {
  if (isDevelopmentBuild) return isDevelopmentBuild();
#ifdef SALVO_DEVELOPMENT_BUILD
  return true;
#else
  return IsEditor();
#endif
}

std::shared_ptr<GameSaverSettings> StoreEnvironment::FindSettings(const std::string& name) const {
  return findSettings ? findSettings(name) : engine::Resources::Load<GameSaverSettings>(name);
}

}  // namespace Plinth::GameSaver
