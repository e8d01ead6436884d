#include "tools/author/LevelSource.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "tools/author/BrokenBuilding.h"
#include "tools/author/JsonText.h"
#include "tools/author/Looks.h"
#include "tools/author/Terrain.h"
#include "tools/author/Materials.h"
#include "tools/author/TargetCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

namespace author {

using engine::Vector3;

using engine::Json;

namespace {

// Reads members of one source object, naming the file and the member in every message.
class Reader {
 public:
  Reader(const Json& j, std::string file, std::string where) : j_(j), file_(std::move(file)), where_(std::move(where)) {
    if (!j_.is_object()) Fail("", "expected an object");
  }
  [[noreturn]] void Fail(const std::string& member, const std::string& what) const {
    if (member.empty()) throw engine::Error(fmt::format("{}: {}{}", file_, where_, what));
    throw engine::Error(fmt::format("{}: {}'{}': {}", file_, where_, member, what));
  }
  void Only(std::initializer_list<const char*> names) const {
    const std::set<std::string> known(names.begin(), names.end());
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!known.count(it.key())) Fail(it.key(), "unknown member");
  }
  bool Has(const char* m) const { return j_.contains(m); }
  double Number(const char* m, double def, double lo, double hi) const {
    if (!Has(m)) return def;
    const Json& v = j_.at(m);
    if (!v.is_number()) Fail(m, "expected a number");
    const double d = v.get<double>();
    if (!(d >= lo && d <= hi)) Fail(m, fmt::format("{} is outside {} .. {}", d, lo, hi));
    return d;
  }
  int Int(const char* m, int def, int lo, int hi) const {
    if (Has(m) && !j_.at(m).is_number_integer()) Fail(m, "expected a whole number");
    return static_cast<int>(Number(m, def, lo, hi));
  }
  bool Bool(const char* m) const {
    if (!Has(m)) return false;
    if (!j_.at(m).is_boolean()) Fail(m, "expected true or false");
    return j_.at(m).get<bool>();
  }
  std::string String(const char* m, const std::string& def) const {
    if (!Has(m)) return def;
    if (!j_.at(m).is_string()) Fail(m, "expected a string");
    return j_.at(m).get<std::string>();
  }
  Vector3 Vec(const char* m, const Vector3& def, double limit = 2000) const {
    if (!Has(m)) return def;
    const Json& v = j_.at(m);
    if (!v.is_array() || v.size() != 3) Fail(m, "expected [x, y, z]");
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
      if (!v[i].is_number()) Fail(m, "expected [x, y, z]");
      const double d = v[i].get<double>();
      if (!(std::abs(d) <= limit)) Fail(m, fmt::format("{} is outside -{} .. {}", d, limit, limit));
      out[i] = static_cast<float>(d);
    }
    return out;
  }
  const Json& List(const char* m) const {
    static const Json empty = Json::array();
    if (!Has(m)) return empty;
    if (!j_.at(m).is_array()) Fail(m, "expected a list");
    return j_.at(m);
  }
  const Json& Sub(const char* m) const {
    static const Json empty = Json::object();
    return Has(m) ? j_.at(m) : empty;
  }
  const std::string& File() const { return file_; }

 private:
  const Json& j_;
  std::string file_, where_;
};

// The target prefab a level places, held to the rule for animated targets before it is used.
void CheckTargetPrefab(const std::string& prefab) {
  const std::filesystem::path file = engine::Resources::ContentDir() / "prefabs" / (prefab + ".json");
  std::ifstream in(file);
  if (!in) throw engine::Error(fmt::format("{}: cannot read the target prefab", file.string()));
  const Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("root")) throw engine::Error(fmt::format("{}: not a prefab file", file.string()));
  CheckAnimatedTargets(doc["root"], prefab);
}

Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

Json Transform(const Vector3& position, float yaw, float scale = 1.0f) {
  Json t = Json::object();
  t["position"] = Vec(position);
  if (yaw != 0) t["rotation"] = Json::array({0, yaw, 0});
  if (scale != 1) t["scale"] = Vec(Vector3(scale));
  return t;
}

// The override of the cannon rig's zoom view (object 41 of the CannonRig prefab) that starts it
// `height` above the ground point `look`, at the centre of the view. The view keeps the rig's turn
// and looks down kZoomPitch degrees, as the prefab's does.
constexpr float kZoomPitch = 62;
Json ZoomStart(const Vector3& cannonAt, float cannonYaw, const Vector3& look, float height) {
  const float yaw = glm::radians(cannonYaw);
  const Vector3 d = look - cannonAt;  // into the rig's frame: turned back by its yaw
  const Vector3 local(d.x * std::cos(yaw) - d.z * std::sin(yaw), d.y, d.x * std::sin(yaw) + d.z * std::cos(yaw));
  const Vector3 at = local + Vector3(0, height, -height / std::tan(glm::radians(kZoomPitch)));
  return Json{{"object", 41}, {"transform", Json{{"position", Vec(at)}, {"rotation", Json::array({kZoomPitch, 0, 0})}}}};
}

// Building colours when the source names none: plaster, brick, stone, sand.
const engine::Color kPalette[] = {
    {0.86f, 0.78f, 0.64f, 1}, {0.74f, 0.42f, 0.32f, 1}, {0.66f, 0.66f, 0.68f, 1}, {0.89f, 0.72f, 0.46f, 1}};

// What a building is made of: its main material, the density asked for (0: each material's own)
// and its colour.
struct Stuff {
  std::string material;
  float density = 0;
  engine::Color color;
};

// A door, window or gate in a wall: its centre along the wall (from the wall's middle), its width,
// the height of its foot above the wall's and its own height; a window is glazed.
struct Opening {
  float at, width, foot, height;
  bool glazed;
};

std::vector<BuildingPart> Parts(const Reader& r, const std::string& kind, const Vector3& size, const Stuff& stuff,
                                std::uint32_t seed) {
  const float w = size.x, h = size.y, d = size.z;
  const float t = static_cast<float>(r.Number("thickness", 0.3, 0.1, 2.0));
  std::vector<BuildingPart> parts;
  auto add = [&](const std::string& name, const Vector3& center, const Vector3& sz, const std::string& material = "",
                 std::vector<engine::Vector4> clip = {}) {
    BuildingPart p;
    p.name = name;
    p.center = center;
    p.size = sz;
    p.material = material.empty() ? stuff.material : material;
    const Material& m = *FindMaterial(p.material);
    const bool own = p.material == stuff.material;
    const float density = stuff.density > 0 && own ? stuff.density : m.piecesPerM2;
    const float area = std::max({sz.x * sz.y, sz.y * sz.z, sz.x * sz.z});
    p.pieces = std::clamp(static_cast<int>(std::round(area * density)), 2, 400);
    p.seed = seed * 7919u + static_cast<std::uint32_t>(parts.size()) * 104729u + 1u;
    p.color = own ? stuff.color : m.color;
    p.clip = std::move(clip);
    parts.push_back(p);
  };
  // A wall standing on y = `foot`, centred on `center` (x, z), along x or along z, cut round its
  // openings: piers between them, a sill below and a lintel above each, a pane in a window.
  auto wall = [&](const std::string& name, Vector3 center, bool alongX, float length, float height,
                  std::vector<Opening> openings, const std::string& material = "") {
    auto box = [&](const std::string& part, float from, float to, float y0, float y1, float depth,
                   const std::string& mat) {
      if (to - from < 0.05f || y1 - y0 < 0.05f) return;
      const float u = (from + to) / 2;
      const Vector3 at = center + (alongX ? Vector3(u, 0, 0) : Vector3(0, 0, u)) + Vector3(0, (y0 + y1) / 2, 0);
      add(part, at, alongX ? Vector3(to - from, y1 - y0, depth) : Vector3(depth, y1 - y0, to - from), mat);
    };
    std::sort(openings.begin(), openings.end(), [](const Opening& a, const Opening& b) { return a.at < b.at; });
    float cursor = -length / 2;
    for (const Opening& o : openings) {
      const float from = std::max(cursor + 0.2f, o.at - o.width / 2), to = std::min(length / 2 - 0.2f, o.at + o.width / 2);
      if (to - from < 0.3f) continue;
      const float top = std::min(height - 0.15f, o.foot + o.height);
      box(name + " Pier", cursor, from, 0, height, t, material);
      box(name + " Sill", from, to, 0, o.foot, t, material);
      box(name + " Lintel", from, to, top, height, t, material);
      if (o.glazed) box(name + " Window", from, to, o.foot, top, std::min(t, 0.08f), "glass");
      cursor = to;
    }
    box(name, cursor, length / 2, 0, height, t, material);
  };
  // A roof with two slopes over a w × d box whose foot is at `y`: the ridge runs along x.
  auto pitched = [&](const std::string& name, float y, float width, float depth, float rise, const std::string& mat) {
    const float k = 2 * rise / depth;
    add(name, {0, y + rise / 2, 0}, {width, rise, depth}, mat,
        {engine::Vector4(0, 1, -k, -rise / 2), engine::Vector4(0, 1, k, -rise / 2)});
  };

  if (kind == "wall") {
    add("Wall", {0, h / 2, 0}, {w, h, d});
  } else if (kind == "block") {
    add("Block", {0, h / 2, 0}, {w, h, d});
  } else if (kind == "house" || kind == "tower") {
    // Storeys (a tower: one every 3 m), each with four walls and a floor slab on top; windows
    // on every wall, a door in the front, a flat or pitched roof.
    const int storeys = kind == "tower" ? std::max(1, static_cast<int>(std::round(h / 3.0f))) : r.Int("storeys", 1, 1, 8);
    const int windows = r.Int("windows", 0, 0, 8);
    const bool door = r.Bool("door");
    const std::string roof = r.String("roof", "flat");
    if (roof != "flat" && roof != "pitched") r.Fail("roof", fmt::format("'{}' is not a roof (flat, pitched)", roof));
    const float rise = roof == "pitched" ? static_cast<float>(r.Number("roofHeight", d * 0.35, 0.3, 20)) : 0;
    const float body = h - rise;
    const float sh = body / static_cast<float>(storeys);
    const float wh = sh - t;
    auto row = [&](float length, int n, bool withDoor) {
      std::vector<Opening> out;
      if (withDoor) out.push_back({0, std::min(1.2f, length / 3), 0, std::min(2.2f, wh - 0.3f), false});
      for (int i = 0; i < n; ++i) {
        const float at = -length / 2 + (static_cast<float>(i) + 0.5f) * length / static_cast<float>(n);
        const float width = std::min(1.2f, 0.5f * length / static_cast<float>(n));
        if (withDoor && std::abs(at) < width / 2 + 0.9f) continue;
        out.push_back({at, width, std::min(0.9f, wh * 0.3f), std::min(1.3f, wh * 0.45f), true});
      }
      return out;
    };
    const int side = windows > 0 ? std::max(1, static_cast<int>(std::round(windows * d / w))) : 0;
    for (int s = 0; s < storeys; ++s) {
      const float y0 = sh * static_cast<float>(s);
      wall("Front", {0, y0, -d / 2 + t / 2}, true, w, wh, row(w, windows, door && s == 0));
      wall("Back", {0, y0, d / 2 - t / 2}, true, w, wh, row(w, windows, false));
      wall("Left", {-w / 2 + t / 2, y0, 0}, false, d - 2 * t, wh, row(d - 2 * t, side, false));
      wall("Right", {w / 2 - t / 2, y0, 0}, false, d - 2 * t, wh, row(d - 2 * t, side, false));
      const bool top = s + 1 == storeys;
      add(top && roof == "flat" ? "Roof" : top ? "Ceiling" : "Floor", {0, y0 + wh + t / 2, 0}, {w, t, d});
    }
    if (roof == "pitched") pitched("Roof", body, w, d, rise, r.String("roofMaterial", "wood"));
  } else if (kind == "gatewall") {
    // A wall with a gate through its middle.
    const float gate = static_cast<float>(r.Number("gate", std::min(3.0f, w / 2), 0.8, 20));
    wall("Wall", {0, 0, 0}, true, w, h, {{0, gate, 0, std::min(h - 0.6f, 2.8f), false}});
  } else if (kind == "bridge") {
    // A deck `size.y` up, `size.z` long, on pairs of posts at its ends and every 4 m between,
    // with a rail along each side.
    const int spans = std::max(1, static_cast<int>(std::round(d / 4.0f)));
    const float deck = 0.25f, post = 0.35f;
    for (int i = 0; i <= spans; ++i) {
      const float z = -d / 2 + post / 2 + (d - post) * static_cast<float>(i) / static_cast<float>(spans);
      for (float x : {-w / 2 + post / 2, w / 2 - post / 2}) add("Post", {x, (h - deck) / 2, z}, {post, h - deck, post});
    }
    add("Deck", {0, h - deck / 2, 0}, {w, deck, d});
    for (float x : {-w / 2 + 0.06f, w / 2 - 0.06f}) add("Rail", {x, h + 0.45f, 0}, {0.12f, 0.9f, d});
  } else if (kind == "watertower") {
    // A tank on a platform on four legs, a pitched lid on the tank.
    const float legs = h * 0.55f, slab = 0.2f, tank = h * 0.33f, lid = h - legs - slab - tank, leg = 0.35f;
    for (float x : {-w / 2 + leg / 2, w / 2 - leg / 2})
      for (float z : {-d / 2 + leg / 2, d / 2 - leg / 2}) add("Leg", {x, legs / 2, z}, {leg, legs, leg});
    add("Platform", {0, legs + slab / 2, 0}, {w, slab, d});
    const std::string tankMaterial = r.String("tankMaterial", "metal");
    add("Tank", {0, legs + slab + tank / 2, 0}, {w - 0.4f, tank, d - 0.4f}, tankMaterial);
    pitched("Lid", legs + slab + tank, w - 0.4f, d - 0.4f, lid, tankMaterial);
  } else {
    r.Fail("kind", fmt::format("'{}' is not a building kind (wall, block, house, tower, gatewall, bridge, watertower)",
                               kind));
  }
  return parts;
}

// The building's pieces as the engine writes them, ids left out (nothing refers to a piece).
Json BuildingJson(engine::Engine& eng, const std::string& name, const std::vector<BuildingPart>& parts,
                  const Vector3& position, float yaw) {
  engine::Scene& scene = eng.CreateScene("Authoring");
  engine::SceneObject& building = scene.CreateObject(name);
  // Placed as in the level before the settings run: a piece's mass comes from its box in the world.
  building.GetTransform().SetPosition(position);
  building.GetTransform().SetEulerAngles(Vector3(0, yaw, 0));
  const BrokenBuildingStats stats = AddBrokenParts(building, parts);
  if (!ApplyMaterialSettings(stats))
    throw engine::Error("the game has no BrokenPiecesSettings to set the pieces up with");
  RecordBuildingSupport(building, stats.shapes);
  Json j = Json::parse(engine::SceneFiles::WritePrefab(building))["root"];
  eng.CloseScene(scene);
  std::function<void(Json&)> strip = [&](Json& o) {
    o.erase("id");
    if (o.contains("children"))
      for (Json& c : o["children"]) strip(c);
  };
  strip(j);
  RoundNumbers(j);
  DropDefaultFields(j);
  j.erase("transform");  // kept after the pieces in the file
  j["transform"] = Transform(position, yaw);
  return j;
}

Json Building(engine::Engine& eng, const Json& b, const std::string& file, int index) {
  const Reader r(b, file, fmt::format("buildings[{}]: ", index));
  r.Only({"kind", "position", "yaw", "size", "pieces", "density", "seed", "color", "thickness", "material",
          "storeys", "windows", "door", "roof", "roofHeight", "roofMaterial", "gate", "tankMaterial"});
  const std::string kind = r.String("kind", "house");
  const Vector3 size = r.Vec("size", {6, 4, 5}, 60);
  if (size.x < 0.1f || size.y < 0.1f || size.z < 0.1f) r.Fail("size", "every side must be at least 0.1 m");
  const auto seed = static_cast<std::uint32_t>(r.Int("seed", index + 1, 0, 1 << 30));
  const bool timber = kind == "bridge" || kind == "watertower";
  const std::string materialName = r.String("material", timber ? "wood" : "stone");
  const Material* material = FindMaterial(materialName);
  if (!material) r.Fail("material", fmt::format("'{}' is not a material ({})", materialName, MaterialNames()));
  for (const char* m : {"roofMaterial", "tankMaterial"})
    if (r.Has(m) && !FindMaterial(r.String(m, "")))
      r.Fail(m, fmt::format("'{}' is not a material ({})", r.String(m, ""), MaterialNames()));
  const bool named = r.Has("material") || timber;
  // Without a material named, the old density and palette's colours (plaster, brick, stone, sand) on stone.
  Stuff stuff;
  stuff.material = materialName;
  stuff.density = static_cast<float>(r.Number("density", named ? 0 : 0.6, 0, 20));
  const engine::Color fallback = named ? material->color : kPalette[seed % 4];
  const Vector3 c = r.Vec("color", {fallback.r, fallback.g, fallback.b}, 1);
  stuff.color = {c.x, c.y, c.z, 1};
  std::vector<BuildingPart> parts = Parts(r, kind, size, stuff, seed);
  if (r.Has("pieces")) {
    // A total asked for: shared out by the parts' areas.
    const int total = r.Int("pieces", 0, 1, 2000);
    int sum = 0;
    for (const auto& p : parts) sum += p.pieces;
    for (auto& p : parts) p.pieces = std::max(2, static_cast<int>(std::round(p.pieces * total / double(sum))));
  }
  std::string name = kind;
  name[0] = static_cast<char>(std::toupper(name[0]));
  return BuildingJson(eng, fmt::format("{} {}", name, index + 1), parts, r.Vec("position", Vector3(0.0f)),
                      static_cast<float>(r.Number("yaw", 0, -360, 360)));
}

}  // namespace

// Built as entry 0, so messages speak of buildings[0]. Position and yaw are still checked, but the
// transform is taken off, which leaves the placing to whoever uses the prefab.
std::string GenerateBuilding(engine::Engine& eng, const Json& building, const std::string& file) {
  Json prefab = Json::object();
  prefab["root"] = Building(eng, building, file, 0);
  prefab["root"].erase("transform");
  RoundNumbers(prefab);
  return JsonText(prefab);
}

namespace {

// The kinds of target a source names: the prefab each places and whether it is a person (under
// the scene's "Humans") or a machine ("Mechanisms"). A new kind of target is one row.
struct TargetKind {
  const char* kind;
  const char* prefab;
  bool person;
};
constexpr TargetKind kTargetKinds[] = {{"person", "Person", true}, {"tank", "Tank", false}, {"truck", "Truck", false}};

// The kinds of scenery and their summer prefabs (each look has its own, SceneryPrefab).
struct SceneryKind {
  const char* kind;
  const char* prefab;
};
constexpr SceneryKind kSceneryKinds[] = {{"tree", "Tree"}, {"pine", "Pine"}, {"rock", "Rock"}, {"bush", "Bush"}};

// "a, b, c": the kinds of a table, for a message.
template <class Kind, std::size_t N>
std::string KindNames(const Kind (&kinds)[N]) {
  std::string out;
  for (const Kind& k : kinds) out += (out.empty() ? "" : ", ") + std::string(k.kind);
  return out;
}

// The services a scene's components find by class name (FinderInstaller): its sound player and
// the dust and noise of its falling pieces.
Json FinderInstaller() {
  return Json{{"type", "FinderInstaller"}, {"fields", Json{{"classNames", Json::array({"AudioManager", "DebrisEffects"})}}}};
}

// Dust and noise of the pieces that fall (every piece carries a FallingPiece).
Json DebrisEffects() {
  return Json{{"type", "DebrisEffects"},
              {"fields", Json{{"_dustPuff", "DustPuffs"}, {"_sound", Json{{"Clip", "DebrisSound"}, {"Volume", 0.9}}}}}};
}

// What a source makes: a level; the tutorial (a level's sky, services, cannon and world, with an
// interface of its own in place of the level's canvas, and no shot budget or stars); or the world
// alone (ground, buildings, targets, increasers and scenery) for a scene that brings the rest.
enum class Made { Level, Tutorial, World };

// The tutorial's own objects, as the scene file holds them. Their ids (and those of their
// children) must be unique and at least 100: the ids below are the generator's.
const Json& InterfaceObjects(const Reader& tutorial) {
  const Json& list = tutorial.List("interface");
  if (list.empty()) tutorial.Fail("interface", "the tutorial needs its interface objects");
  std::set<long long> ids;
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& o, const std::string& where) {
    if (!o.is_object()) tutorial.Fail("interface", where + ": expected an object");
    if (o.contains("id")) {
      if (!o["id"].is_number_integer() || o["id"].get<long long>() < 100)
        tutorial.Fail("interface", where + ": 'id' must be a whole number of at least 100 (the ids below are the generator's)");
      if (!ids.insert(o["id"].get<long long>()).second)
        tutorial.Fail("interface", fmt::format("{}: id {} is used twice", where, o["id"].get<long long>()));
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) tutorial.Fail("interface", where + ": 'children' must be a list");
      for (std::size_t i = 0; i < o["children"].size(); ++i) walk(o["children"][i], fmt::format("{}.children[{}]", where, i));
    }
  };
  for (std::size_t i = 0; i < list.size(); ++i) walk(list[i], fmt::format("[{}]", i));
  return list;
}

// A source's objects, as `made` asks.
Json LevelObjects(engine::Engine& eng, const std::string& text, const std::string& file, Made made) {
  const bool worldOnly = made == Made::World;
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const std::exception& e) {
    throw engine::Error(fmt::format("{}: not valid JSON ({})", file, e.what()));
  }
  const Reader level(doc, file, "");
  const Look& look = LevelLook(doc, text, file);
  if (made == Made::Tutorial)
    level.Only({"cannon", "look", "ground", "buildings", "targets", "increasers", "scenery", "comment", "interface"});
  else
    level.Only({"shots", "par", "cannon", "zoom", "look", "ground", "buildings", "targets", "increasers", "scenery", "comment"});
  const Reader cannon(level.Sub("cannon"), file, "cannon: ");
  cannon.Only({"position", "yaw"});
  const Vector3 cannonAt = cannon.Vec("position", Vector3(0.0f));
  const float cannonYaw = static_cast<float>(cannon.Number("yaw", 0, -360, 360));
  const Reader ground(level.Sub("ground"), file, "ground: ");
  ground.Only({"size", "color", "hills", "roads", "rivers"});
  const Vector3 groundSize = ground.Vec("size", {600, 1, 600});
  if (groundSize.x < 50 || groundSize.z < 50) ground.Fail("size", "the ground must be at least 50 m across");
  const Vector3 groundColor = ground.Vec("color", look.ground, 1);
  std::vector<Relief> relief;
  int hillIndex = 0;
  for (const Json& h : ground.List("hills")) {
    const Reader r(h, file, fmt::format("ground: hills[{}]: ", hillIndex++));
    r.Only({"position", "height", "radius", "length", "yaw"});
    Relief one;
    one.position = r.Vec("position", Vector3(0.0f));
    one.height = static_cast<float>(r.Number("height", 5, -30, 50));
    one.radius = static_cast<float>(r.Number("radius", 20, 2, 300));
    one.length = static_cast<float>(r.Number("length", 0, 0, 600));
    one.yaw = static_cast<float>(r.Number("yaw", 0, -360, 360));
    relief.push_back(one);
  }
  // Roads and rivers: each a line of points, its width and what it is made of.
  auto strips = [&](const char* key, const std::vector<Surface>& surfaces, const char* kind, double maxWidth) {
    std::vector<Strip> out;
    int index = 0;
    for (const Json& entry : ground.List(key)) {
      const std::string where = fmt::format("{}:{}", file, LineOfEntry(text, key, index));
      const Reader r(entry, where, fmt::format("ground: {}[{}]: ", key, index));
      const bool river = std::string(key) == "rivers";
      if (river)
        r.Only({"points", "width", "depth", "material", "color"});
      else
        r.Only({"points", "width", "material", "color"});
      Strip s;
      s.where = fmt::format("{}: ground: {}[{}]", where, key, index++);
      if (!r.Has("points")) r.Fail("points", "a line of [x, y, z] points is needed");
      for (const Json& p : r.List("points")) {
        const Json one{{"points", p}};
        const Reader point(one, where, fmt::format("ground: {}[{}]: ", key, index - 1));
        s.points.push_back(point.Vec("points", Vector3(0.0f)));
      }
      s.width = static_cast<float>(r.Number("width", river ? 10 : 6, 2, maxWidth));
      s.depth = static_cast<float>(r.Number("depth", 1.5, 0.3, 10));
      const std::string material = r.String("material", surfaces.front().name);
      const auto found = std::find_if(surfaces.begin(), surfaces.end(), [&](const Surface& f) { return material == f.name; });
      if (found == surfaces.end()) {
        std::string names;
        for (const Surface& f : surfaces) names += (names.empty() ? "" : ", ") + std::string(f.name);
        r.Fail("material", fmt::format("'{}' is not a {} surface ({})", material, kind, names));
      }
      const Vector3 c = r.Vec("color", Vector3(found->color.r, found->color.g, found->color.b), 1);
      s.color = engine::Color(c.x, c.y, c.z, 1);
      out.push_back(std::move(s));
    }
    return out;
  };
  const std::vector<Strip> roads = strips("roads", RoadSurfaces(), "road", 30);
  const std::vector<Strip> rivers = strips("rivers", RiverSurfaces(), "river", 60);
  Terrain terrain;
  const bool shaped = !relief.empty() || !roads.empty() || !rivers.empty();
  if (shaped)
    terrain = MakeTerrain(relief, std::max(groundSize.x, groundSize.z), cannonAt,
                          fmt::format("{}:{}: ground: 'hills'", file, LineOfMember(text, "hills")));
  LayStrips(terrain, roads, rivers);
  // A position from the source set on the ground: its y is above the ground there.
  auto onGround = [&](Vector3 p) {
    p.y += terrain.At(p.x, p.z);
    return p;
  };

  long long nextId = 1;
  Json objects = Json::array();
  auto object = [&](const std::string& name) {
    Json o = Json::object();
    o["id"] = nextId++;
    o["name"] = name;
    return o;
  };

  // What every level shares, in the scene's order: sky and light, the services, the level's flow,
  // its sound, the debris effects, the cannon's rig and its interface. Ids 1–9 are kept for these;
  // the level's own objects follow. The tutorial has all but the level's canvas (it brings its own
  // interface), and its level has no shot budget or stars.
  nextId = 10;
  struct Shared {
    long long id;
    const char* name;
    bool inTutorial;
    std::function<void(Json&)> fill;
  };
  const Shared shared[] = {
      {1, "Environment", true, [&](Json& o) { o["prefab"] = EnvironmentPrefab(look); }},
      {2, "Setup", true,
       [&](Json& o) {
         o["components"] = Json::array(
             {Json{{"type", "LevelLocationInstaller"}, {"fields", Json{{"_levelLocation", 3}}}},
              Json{{"type", "WindowsControllerInstaller"},
                   {"fields", Json{{"needInstantiate", true}, {"controller", "GameWindows"}}}},
              Json{{"type", "ObjectPoolInstaller"}}, FinderInstaller()});
       }},
      {3, "Level", true,
       [&](Json& o) {
         o["components"] = Json::array(
             {Json{{"type", "LevelLocation"}, {"fields", Json{{"_humansParent", 6}, {"_mechanismsParent", 7}}}},
              Json{{"type", "EndGameController"}, {"fields", Json{{"_winWindow", "WinWindow"}, {"_delay", 1.5}}}}});
         if (made != Made::Level) return;
         // Read (and check) the members before building the objects: a member that throws from inside a
         // braced JSON list leaves that list's temporaries half made.
         const int shots = level.Int("shots", 5, 1, 100);
         const bool hasPar = level.Has("par");
         const int par = hasPar ? level.Int("par", 0, 1, 100) : 0;
         o["components"].push_back(Json{{"type", "ShotBudget"}, {"fields", Json{{"_shots", shots}}}});
         Json stars = Json{{"type", "LevelStars"}};
         if (hasPar) stars["fields"] = Json{{"_par", par}};
         o["components"].push_back(std::move(stars));
       }},
      {4, "Audio", true,
       [&](Json& o) {
         o["components"] = Json::array(
             {Json{{"type", "AudioSource"}},
              Json{{"type", "AudioManager"},
                   {"fields", Json{{"_source", 4}, {"_tapSound", Json{{"Clip", "TapSound"}, {"Volume", 0.8}}}}}}});
         // The look's music, looping under the effects while the sound switch is on.
         Json music = Json::object();
         music["name"] = "Music";
         music["components"] = Json::array(
             {Json{{"type", "AudioSource"}, {"fields", Json{{"clip", MusicClip(look)}, {"volume", 0.3}, {"loop", true}}}},
              Json{{"type", "LevelMusic"}}});
         o["children"] = Json::array({music});
       }},
      {9, "Debris Effects", true, [&](Json& o) { o["components"] = Json::array({DebrisEffects()}); }},
      {5, "Cannon Rig", true,
       [&](Json& o) {
         o["prefab"] = "CannonRig";
         o["transform"] = Transform(onGround(cannonAt), cannonYaw);
         if (!level.Has("zoom")) return;
         const Reader zoom(level.Sub("zoom"), file, "zoom: ");
         zoom.Only({"at", "height"});
         const Vector3 at = zoom.Vec("at", cannonAt + Vector3(0, 0, 40));
         const float height = static_cast<float>(zoom.Number("height", 34, 10, 120));
         o["overrides"] = Json::array({ZoomStart(cannonAt, cannonYaw, at, height)});
       }},
      {8, "Level Canvas", false, [&](Json& o) { o["prefab"] = "LevelCanvas"; }},
  };
  if (!worldOnly)
    for (const Shared& one : shared) {
      if (made == Made::Tutorial && !one.inTutorial) continue;
      Json o = Json::object();
      o["id"] = one.id;
      o["name"] = one.name;
      one.fill(o);
      objects.push_back(o);
    }
  if (made == Made::Tutorial)
    for (const Json& o : InterfaceObjects(level)) objects.push_back(o);
  if (shaped) {
    objects.push_back(TerrainObject(terrain, groundColor, nextId++));
  } else {
    // One wide slab under everything a shell can reach; its top is y = 0.
    Json o = object("Ground");
    o["transform"] = Json{{"position", Vec({cannonAt.x, -0.5f, cannonAt.z})}};
    o["components"] = Json::array(
        {Json{{"type", "BoxCollider"}, {"fields", Json{{"size", Vec({groundSize.x, 1, groundSize.z})}}}}});
    Json look = Json::object();
    look["name"] = "Surface";
    look["transform"] = Json{{"scale", Vec({groundSize.x, 1, groundSize.z})}};
    look["components"] = Json::array(
        {Json{{"type", "MeshRenderer"},
              {"fields", Json{{"mesh", "Box"}, {"color", Vec(groundColor)}, {"castShadows", false}}}}});
    o["children"] = Json::array({look});
    objects.push_back(o);
  }

  Json buildings = object("Buildings");
  buildings["children"] = Json::array();
  int index = 0;
  for (const Json& b : level.List("buildings")) {
    Json placed = b;
    if (shaped && b.is_object()) {
      const Vector3 at = onGround(Reader(b, file, fmt::format("buildings[{}]: ", index)).Vec("position", Vector3(0.0f)));
      placed["position"] = Vec(at);
    }
    buildings["children"].push_back(Building(eng, placed, file, index++));
  }
  objects.push_back(buildings);

  // The targets' parents keep ids 6 and 7, which the level's LevelLocation names.
  Json humans = Json{{"id", 6}, {"name", "Humans"}}, machines = Json{{"id", 7}, {"name", "Mechanisms"}};
  humans["children"] = machines["children"] = Json::array();
  index = 0;
  for (const Json& t : level.List("targets")) {
    const Reader r(t, file, fmt::format("targets[{}]: ", index++));
    r.Only({"kind", "position", "yaw"});
    const std::string kind = r.String("kind", "person");
    const auto* found = std::find_if(std::begin(kTargetKinds), std::end(kTargetKinds),
                                     [&](const TargetKind& k) { return kind == k.kind; });
    if (found == std::end(kTargetKinds))
      r.Fail("kind", fmt::format("'{}' is not a target kind ({})", kind, KindNames(kTargetKinds)));
    const char* prefab = found->prefab;
    CheckTargetPrefab(prefab);
    Json o = Json::object();
    o["prefab"] = prefab;
    o["name"] = fmt::format("{} {}", prefab, index);
    o["transform"] = Transform(onGround(r.Vec("position", Vector3(0.0f))), static_cast<float>(r.Number("yaw", 0, -360, 360)));
    (found->person ? humans : machines)["children"].push_back(o);
  }
  if (index == 0) level.Fail("targets", "a level needs at least one target");
  objects.push_back(humans);
  objects.push_back(machines);

  Json increasers = object("Increasers");
  increasers["children"] = Json::array();
  index = 0;
  for (const Json& t : level.List("increasers")) {
    const Reader r(t, file, fmt::format("increasers[{}]: ", index++));
    r.Only({"position", "radius"});
    Json o = object(fmt::format("Increaser {}", index));
    o["prefab"] = "RadiusIncreaser";
    o["transform"] = Transform(onGround(r.Vec("position", Vector3(0.0f))), 0);
    o["overrides"] = Json::array(
        {Json{{"component", "BombRadiusIncreaser"}, {"fields", Json{{"_radius", r.Number("radius", 12, 1, 100)}}}}});
    increasers["children"].push_back(o);
  }
  if (index) objects.push_back(increasers);

  Json scenery = object("Scenery");
  scenery["children"] = Json::array();
  index = 0;
  for (const Json& t : level.List("scenery")) {
    const Reader r(t, file, fmt::format("scenery[{}]: ", index++));
    r.Only({"kind", "position", "yaw", "scale"});
    const std::string kind = r.String("kind", "tree");
    const auto* found = std::find_if(std::begin(kSceneryKinds), std::end(kSceneryKinds),
                                     [&](const SceneryKind& k) { return kind == k.kind; });
    if (found == std::end(kSceneryKinds))
      r.Fail("kind", fmt::format("'{}' is not a scenery kind ({})", kind, KindNames(kSceneryKinds)));
    Json o = Json::object();
    const std::string prefab = SceneryPrefab(look, found->prefab);
    o["prefab"] = prefab;
    o["name"] = fmt::format("{} {}", prefab, index);
    o["transform"] = Transform(onGround(r.Vec("position", Vector3(0.0f))), static_cast<float>(r.Number("yaw", 0, -360, 360)),
                               static_cast<float>(r.Number("scale", 1, 0.1, 10)));
    scenery["children"].push_back(o);
  }
  if (index) objects.push_back(scenery);

  return objects;
}

}  // namespace

std::string GenerateLevel(engine::Engine& eng, const std::string& text, const std::string& file) {
  Json scene = Json::object();
  scene["objects"] = LevelObjects(eng, text, file, Made::Level);
  RoundNumbers(scene);
  return JsonText(scene);
}

std::string GenerateTutorial(engine::Engine& eng, const std::string& text, const std::string& file) {
  Json scene = Json::object();
  scene["objects"] = LevelObjects(eng, text, file, Made::Tutorial);
  RoundNumbers(scene);
  return JsonText(scene);
}

std::string GenerateDemo(engine::Engine& eng, const std::string& text, const std::string& file) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const std::exception& e) {
    throw engine::Error(fmt::format("{}: not valid JSON ({})", file, e.what()));
  }
  const Reader top(doc, file, "");
  const Json demo = top.Sub("demo");
  const Reader r(demo, file, "demo: ");
  r.Only({"camera", "shots"});
  const Reader cam(r.Sub("camera"), file, "demo: camera: ");
  cam.Only({"position", "lookAt", "fieldOfView"});
  const Vector3 eye = cam.Vec("position", {0, 5, -10}), at = cam.Vec("lookAt", Vector3(0.0f));
  const Vector3 d = at - eye;
  if (glm::length(d) < 0.01f) cam.Fail("lookAt", "the camera must look somewhere else than where it stands");
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  doc.erase("demo");
  Json objects = Json::array();
  objects.push_back(Json{{"id", 1}, {"name", "Environment"}, {"prefab", "LevelEnvironment"}});
  objects.push_back(Json{{"id", 2}, {"name", "Setup"}, {"components", Json::array({FinderInstaller()})}});
  objects.push_back(Json{{"id", 4},
                         {"name", "Audio"},
                         {"components", Json::array({Json{{"type", "AudioSource"}},
                                                     Json{{"type", "AudioManager"}, {"fields", Json{{"_source", 4}}}}})}});
  objects.push_back(Json{{"id", 9}, {"name", "Debris Effects"}, {"components", Json::array({DebrisEffects()})}});
  objects.push_back(Json{{"id", 3},
                         {"name", "Main Camera"},
                         {"transform", Json{{"position", Vec(eye)}, {"rotation", Json::array({pitch, yaw, 0})}}},
                         {"components", Json::array({Json{{"type", "Camera"},
                                                          {"fields", Json{{"fieldOfView", cam.Number("fieldOfView", 55, 10, 120)},
                                                                          {"farClipPlane", 1000},
                                                                          {"isMain", true}}}}})}});
  int index = 0;
  for (const Json& shot : r.List("shots")) {
    const Reader sr(shot, file, fmt::format("demo: shots[{}]: ", index));
    sr.Only({"from", "velocity", "delay"});
    objects.push_back(Json{{"name", fmt::format("Shooter {}", ++index)},
                           {"transform", Json{{"position", Vec(sr.Vec("from", {0, 2, 0}))}}},
                           {"components", Json::array({Json{{"type", "ScriptedShot"},
                                                            {"fields", Json{{"_shellTemplate", "LevelShell"},
                                                                            {"_velocity", Vec(sr.Vec("velocity", {0, 0, 20}, 200))},
                                                                            {"_delay", sr.Number("delay", 1, 0, 60)},
                                                                            {"_fireOnStart", true}}}}})}});
  }
  for (Json& o : LevelObjects(eng, doc.dump(), file, Made::World)) objects.push_back(std::move(o));
  Json scene = Json::object();
  scene["objects"] = objects;
  RoundNumbers(scene);
  return JsonText(scene);
}

namespace {
// The sources (*.json) in `folder`, in name order, each with the file it makes in `into`.
std::vector<LevelFile> SourcesIn(const std::filesystem::path& folder, const std::filesystem::path& into) {
  std::vector<LevelFile> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") out.push_back({e.path(), into / e.path().filename()});
  std::sort(out.begin(), out.end(), [](const LevelFile& a, const LevelFile& b) { return a.source < b.source; });
  return out;
}
}  // namespace

std::vector<LevelFile> DemoFiles(const std::filesystem::path& content) {
  return SourcesIn(content / "levels" / "demos", content / "scenes");
}

std::vector<LevelFile> LevelFiles(const std::filesystem::path& content) {
  return SourcesIn(content / "levels", content / "scenes");
}

std::vector<LevelFile> TutorialFiles(const std::filesystem::path& content) {
  return SourcesIn(content / "levels" / "tutorial", content / "scenes");
}

}  // namespace author
