#include "game/autoplay/RunRecord.h"

#include "engine/core/Error.h"
#include "persistence/GameSaver.h"
#include "toolkit/services/ComfortSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>

#ifndef SALVO_VERSION
#define SALVO_VERSION "unknown"
#endif

namespace {

constexpr std::pair<ComfortSetting, const char*> kSettings[] = {
    {ComfortSetting::ReduceShakeAndFlashes, "ReduceShakeAndFlashes"},
    {ComfortSetting::ColourBlindPalette, "ColourBlindPalette"},
    {ComfortSetting::LargerText, "LargerText"},
};

bool IsHash(const std::string& s) {
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string RunRecord::ProgramVersion() { return SALVO_VERSION; }

RunRecord RunRecord::Starting(const std::string& level, unsigned seed) {
  RunRecord r;
  r.version = ProgramVersion();
  r.level = level;
  r.seed = seed;
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (const auto& [s, name] : kSettings) settings[name] = ComfortSettings::Get(s) ? 1 : 0;
  r.settings = settings.dump();
  const nlohmann::ordered_json save = GameSaver::Save();
  r.save = save.dump();
  return r;
}

engine::InputScript::RunLines RunRecord::StartLines() const {
  return {{"version", version}, {"level", level},      {"seed", std::to_string(seed)},
          {"settings", settings}, {"save", save}, {"start-hash", startHash}};
}

engine::InputScript::RunLines RunRecord::EndLines() const {
  engine::InputScript::RunLines lines = {{"end-frame", std::to_string(endFrame)}, {"end-hash", endHash}};
  if (stars > 0) lines.emplace_back("stars", std::to_string(stars));
  if (!date.empty()) lines.emplace_back("date", date);
  return lines;
}

std::optional<RunRecord> RunRecord::Of(const engine::InputScript& script, const std::string& source) {
  if (script.runStart.empty() && script.runEnd.empty() && !script.checkHolds) return std::nullopt;
  auto fail = [&](const std::string& what) {
    return engine::Error(fmt::format("{} is damaged or not a recording of this game: {}; it cannot be replayed", source, what));
  };
  if (script.checkHolds == false) throw fail("its text does not match its check line");
  RunRecord r;
  bool seen[6] = {};
  for (const auto& [key, value] : script.runStart) {
    if (key == "version") r.version = value, seen[0] = true;
    else if (key == "level") r.level = value, seen[1] = true;
    else if (key == "seed") {
      const auto res = std::from_chars(value.data(), value.data() + value.size(), r.seed);
      if (res.ec != std::errc() || res.ptr != value.data() + value.size()) throw fail(fmt::format("the seed '{}' is not a whole number", value));
      seen[2] = true;
    } else if (key == "settings") r.settings = value, seen[3] = true;
    else if (key == "save") r.save = value, seen[4] = true;
    else if (key == "start-hash") r.startHash = value, seen[5] = true;
  }
  static const char* names[] = {"version", "level", "seed", "settings", "save", "start-hash"};
  for (int i = 0; i < 6; ++i)
    if (!seen[i]) throw fail(fmt::format("its run section has no '{}' line", names[i]));
  if (r.level.empty()) throw fail("it names no level");
  if (!IsHash(r.startHash)) throw fail(fmt::format("the start hash '{}' is not 16 hexadecimal digits", r.startHash));
  for (const char* json : {"settings", "save"}) {
    const std::string& text = std::string(json) == "settings" ? r.settings : r.save;
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw fail(fmt::format("its {} line is not a JSON object", json));
  }
  for (const auto& [key, value] : script.runEnd) {
    if (key == "end-hash") {
      if (!IsHash(value)) throw fail(fmt::format("the end hash '{}' is not 16 hexadecimal digits", value));
      r.endHash = value;
    } else if (key == "end-frame") {
      const auto res = std::from_chars(value.data(), value.data() + value.size(), r.endFrame);
      if (res.ec != std::errc() || res.ptr != value.data() + value.size()) throw fail(fmt::format("the end frame '{}' is not a whole number", value));
    } else if (key == "stars") {
      if (value.size() != 1 || value[0] < '1' || value[0] > '3') throw fail(fmt::format("its stars '{}' are not 1, 2 or 3", value));
      r.stars = value[0] - '0';
    } else if (key == "date") {
      r.date = value;
    }
  }
  if (r.endHash.empty() != (r.endFrame == 0) || (!r.endHash.empty() && !script.checkHolds))
    throw fail("its end lines are not whole");
  return r;
}

void RunRecord::Install() const {
  const auto settingsJson = nlohmann::ordered_json::parse(settings);
  for (const auto& [s, name] : kSettings) {
    const auto it = settingsJson.find(name);
    ComfortSettings::Set(s, it != settingsJson.end() && it->is_number_integer() && it->get<int>() != 0);
  }
  SaveGame record;
  try {
    from_json(nlohmann::ordered_json::parse(save), record);
  } catch (const std::exception& e) {
    throw engine::Error(fmt::format("the recording's save record cannot be read ({}); it cannot be replayed", e.what()));
  }
  GameSaver::Save() = record;
  GameSaver::SaveChanged();
}
