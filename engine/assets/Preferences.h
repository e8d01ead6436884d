#pragma once
// Stored preferences: integers, floats and strings by key, kept in preferences.json in the
// persistent data directory. A getter gives its default when the key is absent or holds
// another kind of value; every setter writes the file at once (a new file replaces the old
// one in one rename, so a crash leaves either the old or the new file).

#include <filesystem>
#include <string>

namespace engine {

class Preferences {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);  // integers read as floats too
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static std::filesystem::path FilePath();
  // Forgets what was read; the file is read again on next use (a changed data directory).
  static void Reload();
};

}  // namespace engine
