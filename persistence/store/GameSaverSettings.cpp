/*
 * Registers the settings and profile override members as named fields, and builds the save paths
 * afresh on each call from the StoreEnvironment in effect and the members' current values.
 */
#include "persistence/store/GameSaverSettings.h"

#include "engine/assets/Registry.h"
#include "persistence/store/StoreEnvironment.h"

namespace Plinth::GameSaver {

SALVO_RECORD(ProfileOverride) {
  t.Field("Name", &ProfileOverride::Name);
  t.Field("Profile", &ProfileOverride::Profile);
}

SALVO_ASSET(GameSaverSettings) {
  t.Field("_saveName", &GameSaverSettings::_saveName);
  t.Field("_profilePrefix", &GameSaverSettings::_profilePrefix);
  t.Field("_defaultProfileName", &GameSaverSettings::_defaultProfileName);
  t.Field("_savesRelativeDirectory", &GameSaverSettings::_savesRelativeDirectory);
  t.Field("_saveOverride", &GameSaverSettings::_saveOverride);
  t.Field("_profileOverrides", &GameSaverSettings::_profileOverrides);
  t.Field("_encryptInDevBuilds", &GameSaverSettings::_encryptInDevBuilds);
  t.Field("_encryptInRelease", &GameSaverSettings::_encryptInRelease);
  t.Field("_encryptionKey", &GameSaverSettings::_encryptionKey);
}

std::filesystem::path GameSaverSettings::SavesFullDirectory() const {
  // An absolute right-hand side would replace the data directory here, so the setting has to stay
  // relative.
  return StoreEnvironment::Current().PersistentDataPath() / _savesRelativeDirectory;
}

std::filesystem::path GameSaverSettings::SavePath() const {
  std::filesystem::path p = SavesFullDirectory() / _saveName;
  // Appended rather than set as an extension, so a name like "slot.1" gives "slot.1.json", not
  // "slot.json".
  p += ".json";
  return p;
}

}  // namespace Plinth::GameSaver
