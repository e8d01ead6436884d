#pragma once
// The non-generic part of the save store: the settings, the key in effect, deletion of the
// save directory's files and the event that tells every store about it.

#include "engine/core/Event.h"
#include "persistence/store/GameSaverSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace Plinth::GameSaver {

class SaveFileError;

class GameSaverBase {
 public:
  // Looked up once among the built-in resources as "GameSaverSettings", else the defaults.
  static GameSaverSettings& Settings();

  // Writes the texture as a PNG picture `name`.png into the save directory (created when
  // missing), replacing any picture of that name. Pictures are never scrambled.
  static void SaveTexture(const engine::Texture& texture, const std::string& name);
  // The picture `name`.png of the save directory, or null when there is none. Bytes that are
  // not an image leave the new texture at its starting size of 2 x 2 pixels.
  static std::shared_ptr<engine::Texture> LoadTexture(const std::string& name);

  // Deletes every file directly in the save directory, then raises OnSavesDeleted (every
  // store then drops its records and writes empty files; the next read starts afresh).
  static void DeleteAllSaves();
  // The same deletion without the event.
  static void DeleteSaves();

  // Drops everything held in memory (settings and every store's records) as at process
  // start; files are not touched. For tools and tests that start over in one process.
  static void ForgetAll();

  // What happens when a record file cannot be read or written (a full disk, a folder that
  // cannot be made). Unset, as by default, the SaveFileError reaches the caller. Set, the store
  // tells `onFailure` once, touches its record files no more (an unreadable file stays as it is)
  // and goes on with its records in memory: a fresh record when none could be read. Cleared by
  // ForgetAll, with the memory-only state.
  static void KeepInMemoryOnFailure(std::function<void(const SaveFileError&)> onFailure);
  static bool InMemoryOnly() { return s_memoryOnly; }

 protected:
  static std::string GetProfileFileName(const std::string& profileName);
  // The key for the next record read or write, from the build kind and the settings.
  static std::int32_t GetEncryptionKeyWithCurrentSettings();
  // Refuses a profile name that would leave the save directory.
  static void CheckProfileName(const std::string& profileName);

  static inline engine::Event<> OnSavesDeleted;

  // Called by each store type on its first use, so that ForgetAll reaches it.
  static void RegisterForget(std::function<void()> forget);
  // Runs a record file's read or write under the rule above; false when it did not run or failed.
  static bool FileStep(const std::function<void()>& step);

 private:
  static inline std::shared_ptr<GameSaverSettings> _settings;
  static inline std::function<void(const SaveFileError&)> s_onFailure;
  static inline bool s_memoryOnly = false;
};

}  // namespace Plinth::GameSaver
