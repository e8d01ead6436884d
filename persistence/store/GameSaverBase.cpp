#include "persistence/store/GameSaverBase.h"

#include "engine/render/Texture.h"

#include "persistence/store/JsonSaver.h"
#include "persistence/store/SaveFileError.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/StoreEnvironment.h"

namespace Plinth::GameSaver {
namespace {

std::vector<std::function<void()>>& Forgets() {
  // A static inside the function is built on the first call, so registration does not depend on
  // the initialization order of source files.
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

GameSaverSettings& GameSaverBase::Settings() {
  if (!_settings) {
    // The result is kept, whether found or default, so the lookup is not repeated until ForgetAll
    // drops it.
    _settings = StoreEnvironment::Current().FindSettings("GameSaverSettings");
    if (!_settings) _settings = GameSaverSettings::DefaultSettings();
  }
  return *_settings;
}

std::int32_t GameSaverBase::GetEncryptionKeyWithCurrentSettings() {
  const GameSaverSettings& s = Settings();
  const bool encrypt =
      StoreEnvironment::Current().IsDevelopmentBuild() ? s.EncryptInDevBuilds() : s.EncryptInRelease();
  // Key 0 stands for unscrambled text; SaveTool prints it as "(plain)".
  return encrypt ? s.EncryptionKey() : 0;
}

std::string GameSaverBase::GetProfileFileName(const std::string& profileName) {
  // Joined without a separator: the prefix "p_" and the name "slot1" give "p_slot1".
  return Settings().ProfilePrefix() + profileName;
}

void GameSaverBase::CheckProfileName(const std::string& profileName) {
  JsonSaver::CheckFileName(profileName, "profile name");
}

void GameSaverBase::SaveTexture(const engine::Texture& texture, const std::string& name) {
  const std::filesystem::path directory = Settings().SavesFullDirectory();
  const std::filesystem::path path = JsonSaver::PathFor(directory, name, ".png");
  SaveFiles::CreateDirectories(directory);
  const std::vector<std::uint8_t> png = texture.EncodeToPng();
  // The view does not copy the bytes, so png must live until the call returns.
  SaveFiles::WriteAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::shared_ptr<engine::Texture> GameSaverBase::LoadTexture(const std::string& name) {
  const std::filesystem::path path = JsonSaver::PathFor(Settings().SavesFullDirectory(), name, ".png");
  const std::optional<std::string> bytes = SaveFiles::ReadAll(path);
  if (!bytes) return nullptr;
  auto texture = std::make_shared<engine::Texture>(2, 2);
  texture->LoadImage(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  return texture;
}

void GameSaverBase::DeleteSaves() { SaveFiles::DeleteFilesIn(Settings().SavesFullDirectory()); }

void GameSaverBase::DeleteAllSaves() {
  // The files must go before the event is raised: the listeners write empty files, which a later
  // deletion would remove again.
  DeleteSaves();
  OnSavesDeleted.Raise();
}

void GameSaverBase::RegisterForget(std::function<void()> forget) { Forgets().push_back(std::move(forget)); }

void GameSaverBase::ForgetAll() {
  for (const auto& f : Forgets()) f();
  _settings = nullptr;
  s_onFailure = nullptr;
  s_memoryOnly = false;
}

void GameSaverBase::KeepInMemoryOnFailure(std::function<void(const SaveFileError&)> onFailure) {
  s_onFailure = std::move(onFailure);
}

bool GameSaverBase::FileStep(const std::function<void()>& step) {
  if (s_memoryOnly) return false;
  try {
    step();
    return true;
  } catch (const SaveFileError& e) {
    if (!s_onFailure) throw;
    s_memoryOnly = true;
    s_onFailure(e);
    return false;
  }
}

}  // namespace Plinth::GameSaver
