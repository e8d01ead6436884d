#include "engine/assets/Preferences.h"

#include "engine/assets/Application.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSync.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// An empty optional means the file has not been read yet; an empty JSON object means it was read
// and gave nothing.
std::optional<Json>& Cache() {
  static std::optional<Json> cache;
  return cache;
}

// Temporary files of a write are "preferences.json.tmp.XXXXXX" (earlier versions used the
// fixed "preferences.json.tmp"); one left by a killed process goes at the next read.
bool IsTemporaryName(const std::string& name, const std::string& of) {
  if (name == of + ".tmp") return true;
  const std::string head = of + ".tmp.";
  // The six extra characters are those mkostemp puts in place of XXXXXX:
  // "preferences.json.tmp.aB3xY9" matches, "preferences.json.tmp.old" does not.
  if (name.size() != head.size() + 6 || name.compare(0, head.size(), head) != 0) return false;
  for (std::size_t i = head.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void RemoveTemporaries(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::directory_iterator it(file.parent_path(), ec);
  if (ec) return;
  const std::string of = file.filename().string();
  // is_regular_file follows symbolic links, so links are ruled out separately before anything is
  // removed.
  for (const auto& entry : it)
    if (IsTemporaryName(entry.path().filename().string(), of) && !entry.is_symlink(ec) && entry.is_regular_file(ec))
      ::unlink(entry.path().c_str());
}

Json& Data() {
  auto& c = Cache();
  if (c) return *c;
  // Set before reading, so a missing or unreadable file leaves a usable empty object and is not
  // tried again until Reload.
  c = Json::object();
  const auto file = Preferences::FilePath();
  RemoveTemporaries(file);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return *c;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  try {
    Json j = Json::parse(ss.str());
    // Access by key needs an object, so valid JSON such as [1] is handled like a syntax error.
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    *c = std::move(j);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{}: preferences not readable, starting empty ({})", file.string(), e.what()));
  }
  return *c;
}

// The whole text replaces the file in one step (engine::WriteFileDurably). Any failure — a short
// write on a full disk, the flush, the rename — keeps the old file and says why. Returns whether
// the file was replaced.
bool WriteFile(const std::filesystem::path& file, const std::string& text) {
  try {
    WriteFileDurably(file, text);
    return true;
  } catch (const FileWriteError& e) {
    Log::Error(fmt::format("{}: preferences could not be saved ({}: {}); the previous file is kept", file.string(),
                           e.Step(), e.Reason()));
    return false;
  }
}

void Write() {
  const auto file = Preferences::FilePath();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    Log::Error(fmt::format("{}: preferences could not be saved (create directory: {}); the previous file is kept",
                           file.string(), ec.message()));
    return;
  }
  if (WriteFile(file, Data().dump(2) + "\n")) PersistentFilesChanged();
}

}  // namespace

std::filesystem::path Preferences::FilePath() { return Application::PersistentDataPath() / "preferences.json"; }

void Preferences::Reload() { Cache().reset(); }

int Preferences::GetInt(const std::string& key, int defaultValue) {
  const Json& d = Data();
  auto it = d.find(key);
  // A number stored as 3.0 is not an integer to the JSON library and gives the default here, while
  // GetFloat accepts both forms.
  return it != d.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
  const Json& d = Data();
  auto it = d.find(key);
  return it != d.end() && it->is_number() ? it->get<float>() : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  const Json& d = Data();
  auto it = d.find(key);
  return it != d.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
  Data()[key] = value;
  Write();
}

void Preferences::SetFloat(const std::string& key, float value) {
  // Widening to double is exact, so GetFloat narrows it back to the same float.
  Data()[key] = static_cast<double>(value);
  Write();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Data()[key] = value;
  Write();
}

bool Preferences::HasKey(const std::string& key) { return Data().contains(key); }

void Preferences::DeleteKey(const std::string& key) {
  // erase returns how many entries it removed, so an absent key causes no write.
  if (Data().erase(key)) Write();
}

void Preferences::DeleteAll() {
  // The object is replaced rather than the cache reset; after a reset, Write would load the old
  // file and save it again.
  Data() = Json::object();
  Write();
}

}  // namespace engine
