// Machines: a tank and a truck, each with a "Died" animation (blackened, thrown parts, smoke and fire).

#include "tools/author/models/Families.h"
#include "tools/author/models/ModelParts.h"

#include <fmt/format.h>

namespace author::models {

namespace {

Json Smoke() {
  // Dark smoke rising from the wreck; invisible (alpha 0) until the death animation fades it in.
  Json o = Obj("Smoke", {0, 1.2f, 0}, {-90, 0, 0});
  o["components"].push_back(Comp(
      "ParticleSystem",
      {{"looping", true}, {"rate", 14}, {"maxParticles", 120}, {"lifetimeMin", 1.6f}, {"lifetimeMax", 2.6f},
       {"speedMin", 1.2f}, {"speedMax", 2.2f}, {"coneAngle", 18}, {"radius", 0.4f}, {"gravity", V({0.3f, 0.6f, 0})},
       {"drag", 0.4f}, {"sizeMin", 0.7f}, {"sizeMax", 1.1f}, {"endSize", 3.2f}, {"startColor", C(0.2f, 0.19f, 0.18f, 0)},
       {"endColor", C(0.45f, 0.44f, 0.43f, 0)}}));
  return o;
}

Json Fire() {
  Json o = Obj("Fire", {0, 0.9f, 0}, {-90, 0, 0});
  o["components"].push_back(Comp(
      "ParticleSystem",
      {{"looping", true}, {"rate", 30}, {"maxParticles", 80}, {"lifetimeMin", 0.35f}, {"lifetimeMax", 0.6f},
       {"speedMin", 1.5f}, {"speedMax", 2.5f}, {"coneAngle", 12}, {"radius", 0.35f}, {"sizeMin", 0.4f},
       {"sizeMax", 0.7f}, {"endSize", 0.1f}, {"startColor", C(1, 0.75f, 0.25f, 0)}, {"endColor", C(1, 0.25f, 0.05f, 0)},
       {"blend", 1}}));
  return o;
}

// The machine's one collider, on its own object: the hull round the given boxes (centre, size),
// so that its death, which switches that collider off, takes the whole wreck out of every search.
Json MachineRoot(const std::string& name, const std::string& controller,
                 std::initializer_list<std::pair<Vector3, Vector3>> boxes) {
  Json root = Obj(name);
  root["id"] = 1;
  root["layer"] = kTargetLayer;
  Json points = Json::array();
  for (const auto& [center, size] : boxes)
    for (int i = 0; i < 8; ++i)
      points.push_back(V(center + size * 0.5f * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1)));
  root["components"].push_back(Comp("ConvexHullCollider", {{"points", points}}));
  root["components"].push_back(Comp("Animator", {{"controller", controller}}));
  root["components"].push_back(Comp("AnimationDamagable", {{"_health", 50}}));
  // Dark amber (at least 3:1 on grass and sky); near black in the colour-blind palette.
  root["components"].push_back(Comp("Outline", {{"color", C(0.45f, 0.2f, 0.0f)}, {"width", 4}}));
  root["components"].push_back(Comp("PaletteTint", {{"_safe", C(0.1f, 0.1f, 0.1f)}}));
  return root;
}

Json Wheel(const std::string& name, const Vector3& pos, float radius, float width) {
  Json o = Obj(name, pos, {0, 0, 90});
  Shape(o, MB::Lathe({{0, -width / 2}, {radius, -width / 2}, {radius, width / 2}, {0, width / 2}}, 12),
        C(0.13f, 0.13f, 0.14f));
  return o;
}

std::string Tank() {
  const Json olive = C(0.4f, 0.45f, 0.3f), dark = C(0.3f, 0.34f, 0.23f);
  Json root = MachineRoot("Tank", "TankController", {{{0, 0.8f, 0}, {2.3f, 0.8f, 4.8f}}, {{0, 1.45f, -0.2f}, {1.9f, 0.65f, 1.9f}}});
  // Hull: a wedge-fronted slab, side on; the model faces +z.
  Json hull = Obj("Hull", {0, 0.75f, 0});
  hull["layer"] = kTargetLayer;
  MeshShape h = MB::Extrude({{-2.3f, -0.3f}, {2.0f, -0.3f}, {2.5f, 0.15f}, {2.2f, 0.4f}, {-2.3f, 0.4f}}, 2.2f);
  MeshShape hullShape;
  hullShape.Append(h, At({0, 0, 0}, {0, -90, 0}));
  Shape(hull, hullShape, olive);
  Add(root, hull);
  for (int side = -1; side <= 1; side += 2) {
    Json track = Obj(side < 0 ? "TrackL" : "TrackR", {side * 1.2f, 0.42f, 0});
    MeshShape t = MB::Extrude({{-2.4f, -0.35f}, {2.4f, -0.35f}, {2.7f, 0.05f}, {2.4f, 0.35f}, {-2.5f, 0.35f}, {-2.75f, 0.0f}}, 0.55f);
    MeshShape ts;
    ts.Append(t, At({0, 0, 0}, {0, -90, 0}));
    Shape(track, ts, C(0.16f, 0.16f, 0.15f));
    Add(root, track);
    for (int k = 0; k < 5; ++k)
      Add(root, Wheel(fmt::format("Wheel{}{}", side < 0 ? "L" : "R", k), {side * 1.5f, 0.38f, -1.8f + 0.9f * k}, 0.3f,
                      0.12f));
  }
  // Turret with its gun, thrown on death.
  Json turret = Obj("Turret", {0, 1.45f, -0.2f});
  turret["layer"] = kTargetLayer;
  Shape(turret, MB::Lathe({{1.05f, -0.3f}, {1.0f, 0.15f}, {0.75f, 0.35f}, {0, 0.38f}}, 10), dark);
  Json gun = Obj("Gun", {0, 0.05f, 0.9f}, {90, 0, 0});
  MeshShape g = MB::Lathe({{0.14f, 0}, {0.12f, 2.2f}, {0.17f, 2.25f}, {0.17f, 2.6f}, {0.11f, 2.6f}}, 8);
  Shape(gun, g, dark);
  Add(turret, gun);
  Json hatch = Obj("Hatch", {0.35f, 0.4f, -0.25f});
  Shape(hatch, MB::Lathe({{0.28f, 0}, {0.28f, 0.08f}, {0, 0.12f}}, 8), olive);
  Add(turret, hatch);
  Add(root, turret);
  Add(root, Smoke());
  Add(root, Fire());
  return Prefab(root);
}

std::string Truck() {
  const Json cab = C(0.72f, 0.56f, 0.26f), canvas = C(0.47f, 0.5f, 0.36f);
  Json root = MachineRoot("Truck", "TruckController", {{{0, 1.55f, 1.7f}, {2.0f, 1.3f, 1.8f}}, {{0, 1.6f, -0.85f}, {2.0f, 1.6f, 3.2f}}});
  Json body = Obj("Body", {0, 0, 0});
  body["layer"] = kTargetLayer;
  Json chassis = Obj("Chassis", {0, 0.75f, 0});
  Shape(chassis, MB::Box({1.9f, 0.35f, 5.2f}), C(0.2f, 0.2f, 0.2f));
  Add(body, chassis);
  Json cabin = Obj("Cab", {0, 1.55f, 1.7f});
  cabin["layer"] = kTargetLayer;
  MeshShape c = MB::Extrude({{-0.9f, -0.65f}, {0.8f, -0.65f}, {0.9f, 0.0f}, {0.5f, 0.65f}, {-0.9f, 0.65f}}, 2.0f);
  MeshShape cs;
  cs.Append(c, At({0, 0, 0}, {0, -90, 0}));
  Shape(cabin, cs, cab);
  Json glass = Obj("Windscreen", {0, 0.3f, 0.72f}, {-36, 0, 0});
  Shape(glass, MB::Box({1.7f, 0.5f, 0.05f}), C(0.55f, 0.7f, 0.8f), false);
  Add(cabin, glass);
  Add(body, cabin);
  Json bed = Obj("Bed", {0, 1.6f, -0.85f});
  bed["layer"] = kTargetLayer;
  MeshShape b = MB::Lathe({{0.001f, -0.8f}, {1.0f, -0.8f}, {1.0f, 0.2f}, {0.6f, 0.7f}, {0.001f, 0.8f}}, 10);
  MeshShape bs;
  bs.Append(b, At({0, 0, 0}, {90, 0, 0}, {0.95f, 1.6f, 0.95f}));
  Shape(bed, bs, canvas);
  Add(body, bed);
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 3; ++k)
      Add(body, Wheel(fmt::format("Wheel{}{}", side < 0 ? "L" : "R", k), {side * 0.95f, 0.5f, k == 0 ? 1.7f : -0.6f - 1.1f * (k - 1)},
                      0.5f, 0.35f));
  Add(root, body);
  Add(root, Smoke());
  Add(root, Fire());
  return Prefab(root);
}

// The "Died" clip of a machine: parts thrown and turned, the body blackened, smoke and fire
// faded in. `thrown` is the path of the part that flies off.
std::string MachineDeath(const std::string& thrown, const Vector3& from,
                         const std::vector<std::pair<std::string, Json>>& blacken, const std::string& tilted) {
  auto key = [](float t, Json v) { return Json{{"time", t}, {"value", std::move(v)}}; };
  Json curves = Json::array();
  curves.push_back({{"path", thrown}, {"property", "position"},
                    {"keys", Json::array({key(0, V(from)), key(0.25f, V(from + Vector3(0.6f, 2.6f, -0.4f))),
                                          key(0.6f, V(from + Vector3(1.4f, 3.0f, -1.0f))),
                                          key(1.1f, V(from + Vector3(2.4f, -0.6f, -1.6f)))})}});
  curves.push_back({{"path", thrown}, {"property", "rotation"},
                    {"keys", Json::array({key(0, V({0, 0, 0})), key(0.6f, V({-40, 60, 70})),
                                          key(1.1f, V({-20, 110, 150}))})}});
  for (const auto& [p, colour] : blacken)
    curves.push_back({{"path", p}, {"property", "color"},
                      {"keys", Json::array({key(0, colour), key(0.3f, C(0.14f, 0.13f, 0.12f))})}});
  if (!tilted.empty())
    curves.push_back({{"path", tilted}, {"property", "rotation"},
                      {"keys", Json::array({key(0, V({0, 0, 0})), key(0.25f, V({-6, 0, 4})), key(0.7f, V({2, 0, 7}))})}});
  curves.push_back({{"path", "Smoke"}, {"property", "color"},
                    {"keys", Json::array({key(0, C(0.2f, 0.19f, 0.18f, 0)), key(0.5f, C(0.22f, 0.2f, 0.19f, 0.85f))})}});
  curves.push_back({{"path", "Fire"}, {"property", "color"},
                    {"keys", Json::array({key(0, C(1, 0.75f, 0.25f, 0)), key(0.2f, C(1, 0.72f, 0.25f, 1))})}});
  return Asset("AnimationClip", {{"length", 1.1f}, {"loop", false}, {"curves", curves}});
}

std::string MachineController(const std::string& clip) {
  return Asset("AnimatorController",
               {{"parameters", Json::array({{{"name", "Died"}, {"type", "trigger"}}})},
                {"states", Json::array({{{"name", "Alive"}}, {{"name", "Dead"}, {"clip", clip}}})},
                {"transitions", Json::array({{{"from", "Any"}, {"to", "Dead"},
                                               {"conditions", Json::array({{{"parameter", "Died"}}})}}})}});
}

}  // namespace

ModelFiles MachineModels() {
  return {
      {"prefabs/Tank.json", Tank()},
      {"assets/TankDied.json", MachineDeath("Turret", {0, 1.45f, -0.2f},
                                                  {{"Hull", C(0.4f, 0.45f, 0.3f)}, {"Turret", C(0.3f, 0.34f, 0.23f)},
                                                   {"Turret/Gun", C(0.3f, 0.34f, 0.23f)}},
                                                  "Hull")},
      {"assets/TankController.json", MachineController("TankDied")},
      {"prefabs/Truck.json", Truck()},
      {"assets/TruckDied.json", MachineDeath("Body/Bed", {0, 1.6f, -0.85f},
                                                   {{"Body/Cab", C(0.72f, 0.56f, 0.26f)}, {"Body/Bed", C(0.47f, 0.5f, 0.36f)}},
                                                   "Body")},
      {"assets/TruckController.json", MachineController("TruckDied")},
  };
}

}  // namespace author::models
