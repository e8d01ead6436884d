#include "persistence/BestStars.h"

#include "engine/core/Log.h"
#include "persistence/store/SaveFileError.h"
#include "persistence/store/SaveFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

using Plinth::GameSaver::SaveFileError;
using Plinth::GameSaver::SaveFiles;

namespace {

struct StarsState {
  bool loaded = false;
  bool hooked = false;
  std::map<std::string, int> best;
};

StarsState& State() {
  static StarsState s;
  return s;
}

// The map in the text, or nothing when the text is not one.
std::optional<std::map<std::string, int>> Parse(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  std::map<std::string, int> out;
  for (const auto& [level, value] : j.items()) {
    if (!value.is_number_integer()) return std::nullopt;
    const auto stars = value.get<long long>();
    if (stars < 1 || stars > BestStars::kMaxStars) return std::nullopt;
    out[level] = static_cast<int>(stars);
  }
  return out;
}

}  // namespace

std::filesystem::path BestStars::FilePath() { return Settings().SavesFullDirectory() / "Stars.json"; }

std::filesystem::path BestStars::SetAsidePath() { return Settings().SavesFullDirectory() / "Stars.json.bad"; }

std::map<std::string, int>& BestStars::Loaded() {
  StarsState& s = State();
  if (!s.hooked) {
    s.hooked = true;
    RegisterForget([] { State().loaded = false; State().best.clear(); });
    static engine::EventConnection deleted = OnSavesDeleted.Connect([] {
      State().loaded = true;  // the file went with the saves: nothing won any more
      State().best.clear();
    });
  }
  if (s.loaded) return s.best;
  s.loaded = true;
  s.best.clear();
  const std::filesystem::path path = FilePath();
  try {
    SaveFiles::RemoveTemporariesOf(path);
    const std::optional<std::string> text = SaveFiles::ReadAll(path);
    if (!text || text->empty()) return s.best;  // nothing won yet
    if (auto parsed = Parse(*text)) {
      s.best = std::move(*parsed);
      return s.best;
    }
    std::error_code ec;
    std::filesystem::rename(path, SetAsidePath(), ec);
    if (ec)
      engine::Log::Error("The stars file " + path.string() + " is damaged and could not be set aside (" +
                         ec.message() + "); the stars start empty");
    else
      engine::Log::Error("The stars file " + path.string() + " is damaged; it was set aside as " +
                         SetAsidePath().string() + " and the stars start empty");
  } catch (const SaveFileError& e) {
    engine::Log::Error(std::string("The stars file could not be read; the stars start empty: ") + e.what());
  }
  return s.best;
}

int BestStars::Get(const std::string& level) {
  const auto& best = Loaded();
  auto it = best.find(level);
  return it == best.end() ? 0 : it->second;
}

const std::map<std::string, int>& BestStars::All() { return Loaded(); }

int BestStars::Record(const std::string& level, int stars) {
  stars = std::clamp(stars, 1, kMaxStars);
  auto& best = Loaded();
  const int before = best.count(level) ? best[level] : 0;
  if (stars <= before) return before;
  best[level] = stars;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [name, value] : best) j[name] = value;
  try {
    SaveFiles::CreateDirectories(Settings().SavesFullDirectory());
    SaveFiles::WriteAtomically(FilePath(), j.dump());
  } catch (const SaveFileError& e) {
    engine::Log::Error(std::string("The stars could not be written: ") + e.what());
  }
  return before;
}
