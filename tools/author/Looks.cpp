#include "tools/author/Looks.h"

#include "engine/core/Error.h"
#include "tools/author/JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <regex>

namespace author {

using engine::Json;
using engine::Vector3;

const std::vector<Look>& Looks() {
  // Summer's sky, fog, light and hills are the model code's own LevelEnvironment; the values
  // here are only what the others change.
  static const std::vector<Look> looks = {
      {"summer", "", {0.46f, 0.64f, 0.34f}, {}, {}, {}, 0, 0, {}, 0, {}, {}, {}, 0},
      {"desert", "Desert", {0.7f, 0.6f, 0.44f}, {0.86f, 0.78f, 0.62f}, {0.52f, 0.46f, 0.38f},
       {0.9f, 0.81f, 0.64f}, 55, 300, {1.0f, 0.9f, 0.72f}, 1.25f, {58, -20, 0}, {0.76f, 0.58f, 0.4f},
       {0.72f, 0.6f, 0.36f}, 0.55f},
      {"winter", "Winter", {0.84f, 0.88f, 0.94f}, {0.34f, 0.38f, 0.58f}, {0.4f, 0.44f, 0.58f},
       {0.5f, 0.54f, 0.68f}, 35, 240, {0.98f, 0.72f, 0.56f}, 0.8f, {16, -62, 0}, {0.8f, 0.84f, 0.92f},
       {0.9f, 0.93f, 1.0f}, 0.45f},
  };
  return looks;
}

const Look* FindLook(const std::string& name) {
  for (const Look& l : Looks())
    if (l.name == name) return &l;
  return nullptr;
}

std::string LookNames() {
  std::string out;
  for (const Look& l : Looks()) out += (out.empty() ? "" : ", ") + l.name;
  return out;
}

std::string EnvironmentPrefab(const Look& look) { return look.prefix + "LevelEnvironment"; }

std::string SceneryPrefab(const Look& look, const std::string& prefab) { return look.prefix + prefab; }

namespace {

Json Color(const Vector3& c) { return Json::array({c.x, c.y, c.z, 1}); }

// Every MeshRenderer colour in an object tree drawn `amount` of the way towards `tint`, keeping
// its lightness.
void Tint(Json& o, const Vector3& tint, float amount) {
  if (o.contains("components"))
    for (Json& c : o["components"])
      if (c.value("type", "") == "MeshRenderer" && c.contains("fields") && c["fields"].contains("color")) {
        Json& col = c["fields"]["color"];
        const Vector3 from(col[0].get<float>(), col[1].get<float>(), col[2].get<float>());
        const float light = (from.x + from.y + from.z) / 3.0f;
        const float tintLight = (tint.x + tint.y + tint.z) / 3.0f;
        const Vector3 to = tint * (0.5f * (light / tintLight) + 0.5f);
        const Vector3 out = glm::clamp(from + (to - from) * amount, Vector3(0.0f), Vector3(1.0f));
        col[0] = out.x;
        col[1] = out.y;
        col[2] = out.z;
      }
  if (o.contains("children"))
    for (Json& child : o["children"]) Tint(child, tint, amount);
}

std::string Write(Json doc) {
  RoundNumbers(doc);
  return JsonText(doc);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LookModels(const std::vector<std::pair<std::string, std::string>>& models) {
  auto find = [&](const std::string& path) -> Json {
    for (const auto& [p, text] : models)
      if (p == path) return Json::parse(text);
    throw engine::Error(fmt::format("looks: the model code made no {}", path));
  };
  std::vector<std::pair<std::string, std::string>> out;
  for (const Look& look : Looks()) {
    if (look.prefix.empty()) continue;
    Json env = find("prefabs/LevelEnvironment.json");
    Json& root = env["root"];
    root["name"] = EnvironmentPrefab(look);
    for (Json& c : root["components"])
      if (c["type"] == "RenderEnvironment") {
        Json& f = c["fields"];
        f["skyColor"] = Color(look.sky);
        f["ambient"] = Color(look.ambient);
        f["fogColor"] = Color(look.fog);
        f["fogStart"] = look.fogStart;
        f["fogEnd"] = look.fogEnd;
      }
    for (Json& child : root["children"]) {
      if (child["name"] == "Sun") {
        child["transform"]["rotation"] = Json::array({look.sunAngles.x, look.sunAngles.y, look.sunAngles.z});
        for (Json& c : child["components"])
          if (c["type"] == "Light") {
            c["fields"]["color"] = Color(look.sun);
            c["fields"]["intensity"] = look.sunIntensity;
          }
      }
      if (child["name"] == "Hills")
        for (Json& c : child["components"])
          if (c["type"] == "MeshRenderer") c["fields"]["color"] = Color(look.hills);
    }
    out.emplace_back("prefabs/" + EnvironmentPrefab(look) + ".json", Write(env));
    for (const char* kind : {"Tree", "Pine", "Rock", "Bush"}) {
      Json prefab = find(fmt::format("prefabs/{}.json", kind));
      prefab["root"]["name"] = SceneryPrefab(look, kind);
      Tint(prefab["root"], look.tint, look.tintAmount);
      out.emplace_back("prefabs/" + SceneryPrefab(look, kind) + ".json", Write(prefab));
    }
  }
  return out;
}

std::string MusicClip(const Look& look) { return (look.prefix.empty() ? std::string("Summer") : look.prefix) + "Music"; }

const Look& LevelLook(const Json& doc, const std::string& text, const std::string& file) {
  if (!doc.is_object() || !doc.contains("look")) return Looks().front();
  const Json& name = doc["look"];
  const std::string at = fmt::format("{}:{}: 'look'", file, LineOfMember(text, "look"));
  if (!name.is_string()) throw engine::Error(at + ": expected a string");
  const Look* look = FindLook(name.get<std::string>());
  if (!look) throw engine::Error(fmt::format("{}: '{}' is not a look ({})", at, name.get<std::string>(), LookNames()));
  return *look;
}

int LineOfMember(const std::string& text, const std::string& key) {
  const std::regex member("\"" + key + "\"\\s*:");
  std::smatch m;
  if (!std::regex_search(text, m, member)) return 0;
  const auto at = m.position(0);
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

int LineOfEntry(const std::string& text, const std::string& key, int index) {
  const std::regex member("\"" + key + "\"\\s*:\\s*\\[");
  std::smatch m;
  if (!std::regex_search(text, m, member)) return LineOfMember(text, key);
  const std::size_t open = static_cast<std::size_t>(m.position(0) + m.length(0));
  auto lineAt = [&](std::size_t at) { return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')); };
  // Walk the list: an entry begins at depth 1 at its first character that is not a space or a comma.
  int depth = 1, seen = -1;
  bool quoted = false, escaped = false, inEntry = false;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') quoted = false;
      continue;
    }
    if (depth == 1 && !inEntry && c != ',' && c != ']' && !std::isspace(static_cast<unsigned char>(c))) {
      inEntry = true;
      if (++seen == index) return lineAt(i);
    }
    if (c == '"') quoted = true;
    else if (c == '[' || c == '{') ++depth;
    else if (c == ']' || c == '}') {
      if (--depth == 0) break;
    } else if (c == ',' && depth == 1) inEntry = false;
  }
  return lineAt(static_cast<std::size_t>(m.position(0)));
}

}  // namespace author
