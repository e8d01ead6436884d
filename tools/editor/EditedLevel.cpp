#include "tools/editor/EditedLevel.h"

#include "tools/author/LevelSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <set>

namespace editor {

using engine::Json;
using engine::Vector3;

namespace {

const char* const kLists[] = {"buildings", "targets", "increasers", "scenery"};

// The size a new building of each kind gets (a house or tower: per its storeys).
Vector3 SizeOf(const PaletteItem& p) {
  const float storeys = static_cast<float>(std::clamp(p.storeys, 1, 8));
  if (p.kind == "wall") return {8, 3, 0.6f};
  if (p.kind == "block") return {4, 4, 4};
  if (p.kind == "house") return {7, 3.4f * storeys, 6};
  if (p.kind == "tower") return {4, 3 * storeys, 4};
  if (p.kind == "gatewall") return {10, 3.5f, 0.6f};
  if (p.kind == "bridge") return {3, 3, 10};
  if (p.kind == "watertower") return {3, 8, 3};
  throw engine::Error(fmt::format("'{}' is not a building kind", p.kind));
}

// Numbers as a source writes them: to a tenth of a millimetre (or a hundredth of a degree),
// whole ones without a decimal point.
void Tidy(Json& j) {
  if (j.is_structured()) {
    for (auto& v : j) Tidy(v);
  } else if (j.is_number_float()) {
    const double d = std::round(j.get<double>() * 1e4) / 1e4;
    if (d == std::floor(d) && std::abs(d) < 1e9)
      j = static_cast<long long>(d);
    else
      j = d;
  }
}

// One value on one line, spaced as a person writes JSON: {"a": 1, "b": [0, 0, 2]}.
std::string OneLine(const Json& j) {
  if (j.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += Json(it.key()).dump() + ": " + OneLine(it.value());
    }
    return s + "}";
  }
  if (j.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + OneLine(j[i]);
    return s + "]";
  }
  return j.dump();
}

// `j`'s members with those of `order` first, in that order, the others after in theirs.
Json Ordered(const Json& j, std::initializer_list<const char*> order) {
  if (!j.is_object()) return j;
  Json out = Json::object();
  for (const char* k : order)
    if (j.contains(k)) out[k] = j.at(k);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!out.contains(it.key())) out[it.key()] = it.value();
  return out;
}

Json Position(const Vector3& at) { return Json::array({at.x, at.y, at.z}); }

float Snapped(float v, float step) { return step > 0 ? std::round(v / step) * step : v; }

// A yaw in (-180, 180].
float Normalised(float yaw) {
  yaw = std::fmod(yaw, 360.0f);
  if (yaw > 180) yaw -= 360;
  if (yaw <= -180) yaw += 360;
  return yaw;
}

// Finds the line of a path's member in JSON text, reading no more of it than it must; text
// that is not JSON ends the search at the nearest part found.
class Scanner {
 public:
  struct Step {
    std::string key;
    int index = -1;  // an element of a list when >= 0
  };
  explicit Scanner(const std::string& text) : t_(text) {}

  int Find(const std::vector<Step>& path, std::size_t depth = 0) {
    Space();
    const int here = line_;
    if (depth == path.size() || i_ >= t_.size()) return here;
    const Step& step = path[depth];
    if (step.index < 0) {
      if (t_[i_] != '{') return here;
      ++i_;
      Space();
      while (i_ < t_.size() && t_[i_] == '"') {
        const int keyLine = line_;
        const std::string key = String();
        Space();
        if (i_ < t_.size() && t_[i_] == ':') ++i_;
        if (key == step.key) return depth + 1 == path.size() ? keyLine : Find(path, depth + 1);
        Skip();
        if (!Comma()) break;
      }
      return here;
    }
    if (t_[i_] != '[') return here;
    ++i_;
    for (int n = 0;; ++n) {
      Space();
      if (i_ >= t_.size() || t_[i_] == ']') break;
      if (n == step.index) return Find(path, depth + 1);
      Skip();
      if (!Comma()) break;
    }
    return here;
  }

 private:
  void Space() {
    while (i_ < t_.size() && std::strchr(" \t\r\n", t_[i_])) {
      if (t_[i_] == '\n') ++line_;
      ++i_;
    }
  }
  bool Comma() {
    Space();
    if (i_ < t_.size() && t_[i_] == ',') {
      ++i_;
      Space();
      return true;
    }
    return false;
  }
  std::string String() {
    std::string s;
    ++i_;
    while (i_ < t_.size() && t_[i_] != '"') {
      if (t_[i_] == '\\' && i_ + 1 < t_.size()) ++i_;
      if (t_[i_] == '\n') ++line_;
      s += t_[i_++];
    }
    ++i_;
    return s;
  }
  void Skip() {
    Space();
    if (i_ >= t_.size()) return;
    const char c = t_[i_];
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      Space();
      while (i_ < t_.size() && t_[i_] != close) {
        if (c == '{' && t_[i_] == '"') {
          String();
          Space();
          if (i_ < t_.size() && t_[i_] == ':') ++i_;
        }
        Skip();
        if (!Comma()) break;
      }
      if (i_ < t_.size() && t_[i_] == close) ++i_;
    } else {
      while (i_ < t_.size() && !std::strchr(",]} \t\r\n", t_[i_])) ++i_;
    }
  }

  const std::string& t_;
  std::size_t i_ = 0;
  int line_ = 1;
};

// The author library's message about `text` with the line it names: its own when it gives one
// ("file:5: ..."), else the line of the path it starts with ("file: buildings[1]: 'kind': ...").
SourceError WithLine(const std::string& message, const std::string& text, const std::string& file) {
  const std::string head = file + ":";
  if (message.rfind(head, 0) != 0) return SourceError(message, 0);
  const std::string rest = message.substr(head.size());
  std::smatch m;
  static const std::regex lined("^(\\d+):");
  if (std::regex_search(rest, m, lined)) return SourceError(message, std::stoi(m[1]));
  const std::string said = rest.rfind(' ', 0) == 0 ? rest.substr(1) : rest;
  const int line = LineOfPath(text, said);
  if (line <= 0) return SourceError(message, 0);
  return SourceError(fmt::format("{}:{}: {}", file, line, said), line);
}

Json Parse(const std::string& text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    // nlohmann's message after its own prefix: "syntax error while parsing ...".
    std::string why = e.what();
    if (const auto colon = why.find(": "); colon != std::string::npos) why = why.substr(colon + 2);
    throw SourceError(fmt::format("{}:{}: the text is not JSON ({})", file, line, why), line);
  }
}

}  // namespace

int LineOfPath(const std::string& text, const std::string& path) {
  std::vector<Scanner::Step> steps;
  static const std::regex named("^([A-Za-z_]+)(?:\\[(\\d+)\\])?$"), quoted("^'([A-Za-z_]+)'$");
  std::size_t from = 0;
  while (from < path.size()) {
    const std::size_t end = path.find(": ", from);
    const std::string token = path.substr(from, end == std::string::npos ? std::string::npos : end - from);
    std::smatch m;
    if (std::regex_match(token, m, named)) {
      steps.push_back({m[1], -1});
      if (m[2].matched) steps.push_back({"", std::stoi(m[2])});
    } else if (std::regex_match(token, m, quoted)) {
      steps.push_back({m[1], -1});
    } else {
      break;
    }
    if (end == std::string::npos) break;
    from = end + 2;
  }
  if (steps.empty()) return 0;
  return Scanner(text).Find(steps);
}

const std::vector<PaletteItem>& Palette() {
  static const std::vector<PaletteItem> items = [] {
    std::vector<PaletteItem> p;
    p.push_back({"building", "house", "", 1});
    p.push_back({"building", "house", "", 2});
    p.push_back({"building", "house", "brick", 2});
    p.push_back({"building", "house", "wood", 1});
    p.push_back({"building", "tower", "", 3});
    p.push_back({"building", "wall", "", 1});
    p.push_back({"building", "wall", "brick", 1});
    p.push_back({"building", "gatewall", "", 1});
    p.push_back({"building", "block", "", 1});
    p.push_back({"building", "block", "metal", 1});
    p.push_back({"building", "bridge", "", 1});
    p.push_back({"building", "watertower", "", 1});
    for (const char* w : {"person", "tank", "truck", "barrel", "tree", "pine", "rock", "bush", "cannon"})
      p.push_back({w, "", "", 1});
    return p;
  }();
  return items;
}

std::string LabelOf(const PaletteItem& p) {
  if (p.what != "building") return p.what;
  std::string label = p.material.empty() ? p.kind : p.material + " " + p.kind;
  if ((p.kind == "house" || p.kind == "tower") && p.storeys > 1) label += fmt::format(" {}", p.storeys);
  return label;
}

EditedLevel::EditedLevel() : EditedLevel(Json{{"shots", 5}, {"cannon", Json{{"position", Json::array({0, 0, 0})}}}}) {}

EditedLevel::EditedLevel(Json source) : source_(std::move(source)) {}

EditedLevel EditedLevel::Open(engine::Engine& engine, const std::string& text, const std::string& file) {
  Json doc = Parse(text, file);
  if (!doc.is_object()) throw SourceError(fmt::format("{}:1: a level source is one object {{...}}", file), 1);
  try {
    author::GenerateLevel(engine, text, file);
  } catch (const engine::Error& e) {
    throw WithLine(e.what(), text, file);
  }
  if (!doc.contains("cannon")) doc["cannon"] = Json{{"position", Json::array({0, 0, 0})}};
  for (const char* list : kLists)
    if (doc.contains(list) && doc[list].empty()) doc.erase(list);
  return EditedLevel(std::move(doc));
}

std::string EditedLevel::SceneText(engine::Engine& engine, const std::string& file) const {
  const std::string text = Text();
  try {
    return author::GenerateLevel(engine, text, file);
  } catch (const engine::Error& e) {
    throw WithLine(e.what(), text, file);
  }
}

std::string EditedLevel::Text() const {
  Json top = Ordered(source_, {"comment", "look", "shots", "par", "cannon", "zoom", "ground", "buildings", "targets",
                               "increasers", "scenery"});
  Tidy(top);
  std::string out = "{\n";
  bool first = true;
  for (auto it = top.begin(); it != top.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += "  " + Json(it.key()).dump() + ": ";
    const bool list = std::find_if(std::begin(kLists), std::end(kLists), [&](const char* l) { return it.key() == l; }) !=
                      std::end(kLists);
    if (list && it.value().is_array()) {
      out += "[\n";
      for (std::size_t i = 0; i < it.value().size(); ++i)
        out += "    " + OneLine(Ordered(it.value()[i], {"kind", "position", "yaw", "size", "seed"})) +
               (i + 1 < it.value().size() ? ",\n" : "\n");
      out += "  ]";
    } else {
      out += OneLine(it.key() == "cannon" ? Ordered(it.value(), {"position", "yaw"}) : it.value());
    }
  }
  return out + "\n}\n";
}

std::vector<Item> EditedLevel::Items() const {
  std::vector<Item> out{{"cannon", 0}};
  for (const char* list : kLists)
    if (source_.contains(list) && source_[list].is_array())
      for (std::size_t i = 0; i < source_[list].size(); ++i) out.push_back({list, static_cast<int>(i)});
  return out;
}

bool EditedLevel::Has(const Item& item) const {
  if (item.list == "cannon") return item.index == 0;
  return std::find_if(std::begin(kLists), std::end(kLists), [&](const char* l) { return item.list == l; }) !=
             std::end(kLists) &&
         source_.contains(item.list) && source_[item.list].is_array() && item.index >= 0 &&
         item.index < static_cast<int>(source_[item.list].size());
}

const Json& EditedLevel::ItemJson(const Item& item) const {
  if (!Has(item)) throw engine::Error(fmt::format("the level has no {} {}", item.list, item.index));
  return item.list == "cannon" ? source_["cannon"] : source_[item.list][static_cast<std::size_t>(item.index)];
}

Json& EditedLevel::ItemJson(const Item& item) {
  return const_cast<Json&>(static_cast<const EditedLevel&>(*this).ItemJson(item));
}

Vector3 EditedLevel::PositionOf(const Item& item) const {
  const Json& j = ItemJson(item);
  if (!j.contains("position") || !j["position"].is_array() || j["position"].size() != 3) return Vector3(0.0f);
  return {j["position"][0].get<float>(), j["position"][1].get<float>(), j["position"][2].get<float>()};
}

float EditedLevel::YawOf(const Item& item) const {
  const Json& j = ItemJson(item);
  return j.contains("yaw") && j["yaw"].is_number() ? j["yaw"].get<float>() : 0.0f;
}

int EditedLevel::SeedOf(const Item& item) const {
  const Json& j = ItemJson(item);
  return item.list == "buildings" && j.contains("seed") && j["seed"].is_number_integer() ? j["seed"].get<int>() : 0;
}

void EditedLevel::Changing() {
  undo_.push_back(source_);
  if (undo_.size() > 500) undo_.erase(undo_.begin());
  redo_.clear();
}

Item EditedLevel::Place(const PaletteItem& what, Vector3 at) {
  at = {Snapped(at.x, snap_.grid), 0, Snapped(at.z, snap_.grid)};
  if (what.what == "cannon") {
    Move({"cannon", 0}, at);
    return {"cannon", 0};
  }
  Json o = Json::object();
  std::string list;
  if (what.what == "building") {
    const Vector3 size = SizeOf(what);
    std::set<int> used;
    if (source_.contains("buildings"))
      for (const Json& b : source_["buildings"])
        if (b.contains("seed") && b["seed"].is_number_integer()) used.insert(b["seed"].get<int>());
    int seed = 1;
    while (used.count(seed)) ++seed;
    o["kind"] = what.kind;
    o["position"] = Position(at);
    o["size"] = Position(size);
    o["seed"] = seed;
    if (!what.material.empty()) o["material"] = what.material;
    if (what.kind == "house" && what.storeys > 1) o["storeys"] = std::clamp(what.storeys, 1, 8);
    if (what.kind == "house" || what.kind == "tower") o["windows"] = 2;
    list = "buildings";
  } else if (what.what == "person" || what.what == "tank" || what.what == "truck") {
    o["kind"] = what.what;
    o["position"] = Position(at);
    list = "targets";
  } else if (what.what == "barrel") {
    o["position"] = Position(at);
    list = "increasers";
  } else if (what.what == "tree" || what.what == "pine" || what.what == "rock" || what.what == "bush") {
    o["kind"] = what.what;
    o["position"] = Position(at);
    list = "scenery";
  } else {
    throw engine::Error(fmt::format("'{}' is not in the palette", what.what));
  }
  Changing();
  if (!source_.contains(list)) source_[list] = Json::array();
  source_[list].push_back(o);
  return {list, static_cast<int>(source_[list].size()) - 1};
}

void EditedLevel::Move(const Item& item, Vector3 to) {
  const Json before = ItemJson(item);
  Json moved = before;
  moved["position"] = Position({Snapped(to.x, snap_.grid), 0, Snapped(to.z, snap_.grid)});
  Tidy(moved);
  if (moved == before) return;
  Changing();
  ItemJson(item) = moved;
}

void EditedLevel::Turn(const Item& item, float yaw) {
  const Json before = ItemJson(item);
  Json turned = before;
  yaw = Normalised(Snapped(Normalised(yaw), snap_.turn));
  if (std::abs(yaw) < 1e-3f)
    turned.erase("yaw");
  else
    turned["yaw"] = yaw;
  Tidy(turned);
  if (turned == before) return;
  Changing();
  ItemJson(item) = turned;
}

void EditedLevel::Delete(const Item& item) {
  if (item.list == "cannon") throw engine::Error("the cannon cannot be deleted: place it somewhere else");
  ItemJson(item);  // there, or an error
  Changing();
  Json& list = source_[item.list];
  list.erase(static_cast<std::size_t>(item.index));
  if (list.empty()) source_.erase(item.list);
}

void EditedLevel::Reroll(const Item& item) {
  if (item.list != "buildings") throw engine::Error("only a building has a seed to roll");
  Json& b = ItemJson(item);
  const long long old = b.contains("seed") && b["seed"].is_number_integer() ? b["seed"].get<long long>() : item.index + 1;
  // A step of a multiplicative generator: the seeds met look random but repeat from run to run.
  long long seed = (old * 48271 + 11) % 2147483647 % (1 << 30);
  if (seed == old) seed = (seed + 1) % (1 << 30);
  Changing();
  b["seed"] = seed;
}

void EditedLevel::SetShots(int shots) {
  shots = std::clamp(shots, 1, 100);
  if (source_.value("shots", 5) == shots && source_.contains("shots")) return;
  Changing();
  source_["shots"] = shots;
}

void EditedLevel::SetPar(int par) {
  par = std::clamp(par, 0, 100);
  if (source_.value("par", 0) == par) return;
  Changing();
  if (par == 0)
    source_.erase("par");
  else
    source_["par"] = par;
}

void EditedLevel::SetComment(const std::string& comment) {
  if (source_.value("comment", std::string()) == comment) return;
  Changing();
  if (comment.empty())
    source_.erase("comment");
  else
    source_["comment"] = comment;
}

bool EditedLevel::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(source_));
  source_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

bool EditedLevel::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(source_));
  source_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

}  // namespace editor
