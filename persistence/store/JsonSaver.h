#pragma once
// Record files: a record as compact JSON text, scrambled with EncryptionKey when it is not
// 0, stored as UTF-8 in `directory`/`fileName`.json. Record types provide to_json and
// from_json on nlohmann::ordered_json (see JsonFields.h).

#include "engine/core/Log.h"
#include "persistence/store/JsonFields.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plinth::GameSaver {

class JsonSaver {
 public:
  static constexpr const char* kLoadFailedMessage = "Decryption of json save failed";

  // The key of the next reads and writes; 0 means plain text.
  static std::int32_t EncryptionKey() { return s_encryptionKey; }
  static void SetEncryptionKey(std::int32_t key) { s_encryptionKey = key; }

  // Writes `record` (nothing gives an empty file), replacing the file in one step.
  template <class T>
  static void SaveToJson(const T* record, const std::filesystem::path& directory, const std::string& fileName) {
    std::string text;
    if (record) {
      nlohmann::ordered_json j = *record;
      text = j.dump();
    }
    SaveText(text, directory, fileName);
  }

  // The record, or nothing when there is no file, the file is empty, or its text is not
  // the record. An unreadable file is logged once at error level and its bytes are kept beside
  // it in a copy of its own (UnreadableCopies), named in a second log line, so that the progress
  // in it can still be recovered. Temporary files that an interrupted write of this file (or of
  // a copy) left behind are removed first.
  template <class T>
  static std::shared_ptr<T> LoadJson(const std::filesystem::path& directory, const std::string& fileName) {
    RemoveTemporaries(directory, fileName);
    const std::optional<std::string> raw = LoadRaw(directory, fileName);
    if (!raw) return nullptr;
    const std::string text = Unscramble(*raw);
    if (text.empty()) return nullptr;
    try {
      const auto j = nlohmann::ordered_json::parse(text);
      RequireObject(j, "the record");
      auto record = std::make_shared<T>();
      from_json(j, *record);
      return record;
    } catch (const nlohmann::ordered_json::exception&) {
    } catch (const RecordFormatError&) {
    }
    engine::Log::Error(kLoadFailedMessage);
    KeepUnreadable(*raw, directory, fileName);
    return nullptr;
  }

  // Unreadable record files are kept as `fileName`.json.bad.YYYYMMDDTHHMMSSZ (the time in UTC;
  // "-2", "-3" ... after it when a copy of that second exists). A copy is never overwritten; of
  // the copies the newest kUnreadableCopiesKept stay, older ones go when a new one is made.
  // The single `fileName`.json.bad of earlier versions is left alone.
  static constexpr std::size_t kUnreadableCopiesKept = 5;
  // The copies of this file there are, oldest first.
  static std::vector<std::filesystem::path> UnreadableCopies(const std::filesystem::path& directory,
                                                             const std::string& fileName);

  // The text layer under the two above: `text` is UTF-8 JSON before scrambling.
  static void SaveText(std::string_view text, const std::filesystem::path& directory, const std::string& fileName);
  // The unscrambled text, or nothing when there is no file.
  static std::optional<std::string> LoadText(const std::filesystem::path& directory, const std::string& fileName);
  // The file's bytes as stored, or nothing when there is no file.
  static std::optional<std::string> LoadRaw(const std::filesystem::path& directory, const std::string& fileName);
  // Stored bytes to JSON text with the key in effect. A UTF-8 byte-order mark that an editor
  // put in front is dropped, scrambled or not.
  static std::string Unscramble(std::string_view raw);

  static void CheckOrCreateDirectory(const std::filesystem::path& directory);
  // `directory`/`fileName`.json; a file name that would leave the directory is refused.
  static std::filesystem::path PathFor(const std::filesystem::path& directory, const std::string& fileName,
                                       const char* extension = ".json");
  // Throws engine::Error for a name that is not a plain file name inside one directory
  // (a path separator, "." or "..", or a NUL character).
  static void CheckFileName(const std::string& name, const char* what);

  // XOR of every UTF-16 code unit with the key's low 16 bits; its own inverse.
  static std::u16string EncryptOrDecrypt(std::u16string_view text, std::int32_t encryptionKey);
  // The same on UTF-8 text, as stored in a file (lone surrogates in their three-byte form).
  static std::string EncryptOrDecryptUtf8(std::string_view text, std::int32_t encryptionKey);

 private:
  static void RemoveTemporaries(const std::filesystem::path& directory, const std::string& fileName);
  static void KeepUnreadable(std::string_view raw, const std::filesystem::path& directory, const std::string& fileName);

  static inline std::int32_t s_encryptionKey = 0;
};

}  // namespace Plinth::GameSaver
