#include "persistence/store/GameSaverBase.h"

#include "persistence/store/JsonSaver.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/StoreEnvironment.h"

namespace Plinth::GameSaver {
namespace {

std::vector<std::function<void()>>& Forgets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

GameSaverSettings& GameSaverBase::Settings() {
  if (!_settings) {
    _settings = StoreEnvironment::Current().FindSettings("GameSaverSettings");
    if (!_settings) _settings = GameSaverSettings::DefaultSettings();
  }
  return *_settings;
}

std::int32_t GameSaverBase::GetEncryptionKeyWithCurrentSettings() {
  const GameSaverSettings& s = Settings();
  const bool encrypt =
      StoreEnvironment::Current().IsDevelopmentBuild() ? s.EncryptInDevBuilds() : s.EncryptInRelease();
  return encrypt ? s.EncryptionKey() : 0;
}

std::string GameSaverBase::GetProfileFileName(const std::string& profileName) {
  return Settings().ProfilePrefix() + profileName;
}

void GameSaverBase::CheckProfileName(const std::string& profileName) {
  JsonSaver::CheckFileName(profileName, "profile name");
}

void GameSaverBase::DeleteSaves() { SaveFiles::DeleteFilesIn(Settings().SavesFullDirectory()); }

void GameSaverBase::DeleteAllSaves() {
  DeleteSaves();
  OnSavesDeleted.Raise();
}

void GameSaverBase::RegisterForget(std::function<void()> forget) { Forgets().push_back(std::move(forget)); }

void GameSaverBase::ForgetAll() {
  for (const auto& f : Forgets()) f();
  _settings = nullptr;
}

}  // namespace Plinth::GameSaver
