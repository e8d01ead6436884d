#include "engine/assets/Preferences.h"

#include "engine/assets/Application.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

std::optional<Json>& Cache() {
  static std::optional<Json> cache;
  return cache;
}

Json& Data() {
  auto& c = Cache();
  if (c) return *c;
  c = Json::object();
  const auto file = Preferences::FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return *c;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  try {
    Json j = Json::parse(ss.str());
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    *c = std::move(j);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{}: preferences not readable, starting empty ({})", file.string(), e.what()));
  }
  return *c;
}

bool SyncFile(const std::filesystem::path& p, bool directory) {
  const int fd = ::open(p.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void Write() {
  const auto file = Preferences::FilePath();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const auto temp = file.parent_path() / (file.filename().string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << Data().dump(2) << "\n";
    if (!out) {
      Log::Error(fmt::format("{}: preferences could not be written", temp.string()));
      return;
    }
  }
  SyncFile(temp, false);
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Error(fmt::format("{}: preferences could not be written ({})", file.string(), ec.message()));
    return;
  }
  SyncFile(file.parent_path(), true);
}

}  // namespace

std::filesystem::path Preferences::FilePath() { return Application::PersistentDataPath() / "preferences.json"; }

void Preferences::Reload() { Cache().reset(); }

int Preferences::GetInt(const std::string& key, int defaultValue) {
  const Json& d = Data();
  auto it = d.find(key);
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
  Data()[key] = static_cast<double>(value);
  Write();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Data()[key] = value;
  Write();
}

bool Preferences::HasKey(const std::string& key) { return Data().contains(key); }

void Preferences::DeleteKey(const std::string& key) {
  if (Data().erase(key)) Write();
}

void Preferences::DeleteAll() {
  Data() = Json::object();
  Write();
}

}  // namespace engine
