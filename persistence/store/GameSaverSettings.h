#pragma once
// The save store's settings (a configuration asset named "GameSaverSettings"; the defaults
// below apply when the application ships none).

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "persistence/store/ProfileOverride.h"
#include "persistence/store/ScriptableSaveDataBase.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::GameSaver {

class GameSaverSettings : public engine::Asset {
  SALVO_REFLECT(GameSaverSettings);

 public:
  // Low 16 bits 0x5A3C: every ASCII code unit scrambles into the range U+5A00..U+5A7F, far
  // from the surrogates, so the scrambled text of a plain record is ordinary UTF-8.
  static constexpr std::int32_t kDefaultEncryptionKey = 0x1D7C5A3C;

  static std::shared_ptr<GameSaverSettings> DefaultSettings() { return std::make_shared<GameSaverSettings>(); }

  const std::string& SaveName() const { return _saveName; }
  void SetSaveName(std::string name) { _saveName = std::move(name); }
  const std::string& ProfilePrefix() const { return _profilePrefix; }
  const std::string& DefaultProfileName() const { return _defaultProfileName; }
  const std::string& SavesRelativeDirectory() const { return _savesRelativeDirectory; }
  void SetSavesRelativeDirectory(std::string directory) { _savesRelativeDirectory = std::move(directory); }
  // The persistent data directory joined with the relative save directory.
  std::filesystem::path SavesFullDirectory() const;
  // The save directory joined with the save name, then ".json".
  std::filesystem::path SavePath() const;
  bool EncryptInDevBuilds() const { return _encryptInDevBuilds; }
  bool EncryptInRelease() const { return _encryptInRelease; }
  std::int32_t EncryptionKey() const { return _encryptionKey; }
  const std::shared_ptr<ScriptableSaveDataBase>& SaveOverride() const { return _saveOverride.Shared(); }
  const std::vector<ProfileOverride>& ProfileOverrides() const { return _profileOverrides; }

  // The first override of that name whose asset holds a T (ordinal comparison, array order).
  template <class T>
  bool TryGetProfileOverride(const std::string& name, std::shared_ptr<ScriptableSaveDataGeneric<T>>& profile) const {
    for (const ProfileOverride& o : _profileOverrides) {
      if (o.Name != name) continue;
      if (auto typed = std::dynamic_pointer_cast<ScriptableSaveDataGeneric<T>>(o.Profile.Shared())) {
        profile = std::move(typed);
        return true;
      }
    }
    profile = nullptr;
    return false;
  }

  // Authoring: the values an asset file or the editor sets.
  void SetProfilePrefix(std::string prefix) { _profilePrefix = std::move(prefix); }
  void SetDefaultProfileName(std::string name) { _defaultProfileName = std::move(name); }
  void SetEncryptInDevBuilds(bool on) { _encryptInDevBuilds = on; }
  void SetEncryptInRelease(bool on) { _encryptInRelease = on; }
  void SetEncryptionKey(std::int32_t key) { _encryptionKey = key; }
  void SetSaveOverride(std::shared_ptr<ScriptableSaveDataBase> asset) { _saveOverride = std::move(asset); }
  void SetProfileOverrides(std::vector<ProfileOverride> overrides) { _profileOverrides = std::move(overrides); }

 private:
  std::string _saveName = "SData";
  std::string _profilePrefix = "Profile_";
  std::string _defaultProfileName = "Default";
  std::string _savesRelativeDirectory = "Prog";
  engine::AssetRef<ScriptableSaveDataBase> _saveOverride;
  std::vector<ProfileOverride> _profileOverrides;
  bool _encryptInDevBuilds = false;
  bool _encryptInRelease = true;
  std::int32_t _encryptionKey = kDefaultEncryptionKey;
};

}  // namespace Plinth::GameSaver
