#include "persistence/store/GameSaverSettings.h"

#include "persistence/store/StoreEnvironment.h"

namespace Plinth::GameSaver {

std::filesystem::path GameSaverSettings::SavesFullDirectory() const {
  return StoreEnvironment::Current().PersistentDataPath() / _savesRelativeDirectory;
}

std::filesystem::path GameSaverSettings::SavePath() const {
  std::filesystem::path p = SavesFullDirectory() / _saveName;
  p += ".json";
  return p;
}

}  // namespace Plinth::GameSaver
