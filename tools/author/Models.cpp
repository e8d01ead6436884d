#include "tools/author/Models.h"

#include "engine/assets/FieldJson.h"
#include "engine/render/MeshBuilder.h"
#include "tools/author/JsonText.h"
#include "tools/author/Looks.h"
#include "tools/author/TargetCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace author {

namespace {

using engine::Json;
using engine::MeshShape;
using engine::Vector2;
using engine::Vector3;
namespace MB = engine::MeshBuilder;

Json V(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
Json C(float r, float g, float b, float a = 1) { return Json::array({r, g, b, a}); }

Json Obj(const std::string& name, const Vector3& pos = Vector3(0.0f), const Vector3& euler = Vector3(0.0f),
         const Vector3& scale = Vector3(1.0f)) {
  Json o = Json::object();
  o["name"] = name;
  Json t = Json::object();
  if (pos != Vector3(0.0f)) t["position"] = V(pos);
  if (euler != Vector3(0.0f)) t["rotation"] = V(euler);
  if (scale != Vector3(1.0f)) t["scale"] = V(scale);
  if (!t.empty()) o["transform"] = t;
  o["components"] = Json::array();
  return o;
}

Json Comp(const std::string& type, Json fields = Json::object()) {
  Json c = {{"type", type}};
  if (!fields.empty()) c["fields"] = std::move(fields);
  return c;
}

// A renderer of a primitive mesh.
void Prim(Json& o, const std::string& mesh, const Json& color, bool shadows = true) {
  Json f = {{"mesh", mesh}, {"color", color}};
  if (!shadows) f["castShadows"] = false;
  o["components"].push_back(Comp("MeshRenderer", f));
}

// A renderer of a made shape, faceted.
void Shape(Json& o, const MeshShape& s, const Json& color, bool shadows = true) {
  // The shape first: it hands its mesh to the renderer before the renderer is enabled.
  Json verts = Json::array();
  for (const Vector3& v : s.vertices) verts.push_back(V(v));
  o["components"].push_back(Comp("CustomMesh", {{"vertices", verts}, {"triangles", s.triangles}}));
  Json f = {{"color", color}, {"flatShading", true}};
  if (!shadows) f["castShadows"] = false;
  o["components"].push_back(Comp("MeshRenderer", f));
}

void Add(Json& parent, Json child) {
  if (!parent.contains("children")) parent["children"] = Json::array();
  parent["children"].push_back(std::move(child));
}

std::string Prefab(Json root) {
  CheckAnimatedTargets(root, root["name"].get<std::string>());
  Json doc = {{"root", std::move(root)}};
  RoundNumbers(doc);
  return JsonText(doc);
}

std::string Asset(const std::string& type, Json fields) {
  Json doc = {{"type", type}, {"fields", std::move(fields)}};
  RoundNumbers(doc);
  return JsonText(doc);
}

glm::mat4 At(const Vector3& p, const Vector3& euler = Vector3(0.0f), const Vector3& s = Vector3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
  m = glm::rotate(m, glm::radians(euler.y), Vector3(0, 1, 0));
  m = glm::rotate(m, glm::radians(euler.x), Vector3(1, 0, 0));
  m = glm::rotate(m, glm::radians(euler.z), Vector3(0, 0, 1));
  return glm::scale(m, s);
}

const int kTargetLayer = 9;

// ---- People ----------------------------------------------------------------------------

struct Part {
  const char* name;
  const char* shape;  // Box, Capsule, Sphere
  Vector3 pos, scale;
  float mass;
  const char* joint;  // "", "Cone", "Hinge"
  int parent;         // index of the body it hangs from
  Vector3 anchor;     // in the part's own units
};

std::string Person() {
  // Standing at the origin, facing +z; 1.8 m tall.
  const Part parts[] = {
      {"Pelvis", "Box", {0, 0.95f, 0}, {0.34f, 0.2f, 0.22f}, 4, "", -1, {}},
      {"Chest", "Box", {0, 1.28f, 0}, {0.4f, 0.46f, 0.24f}, 5, "Cone", 0, {0, -0.5f, 0}},
      {"Head", "Sphere", {0, 1.66f, 0}, {0.26f, 0.28f, 0.26f}, 1.5f, "Cone", 1, {0, -0.5f, 0}},
      {"UpperArmL", "Capsule", {-0.27f, 1.33f, 0}, {0.11f, 0.15f, 0.11f}, 1.2f, "Cone", 1, {0, 1, 0}},
      {"LowerArmL", "Capsule", {-0.27f, 1.04f, 0}, {0.1f, 0.14f, 0.1f}, 1, "Hinge", 3, {0, 1, 0}},
      {"UpperArmR", "Capsule", {0.27f, 1.33f, 0}, {0.11f, 0.15f, 0.11f}, 1.2f, "Cone", 1, {0, 1, 0}},
      {"LowerArmR", "Capsule", {0.27f, 1.04f, 0}, {0.1f, 0.14f, 0.1f}, 1, "Hinge", 5, {0, 1, 0}},
      {"UpperLegL", "Capsule", {-0.1f, 0.65f, 0}, {0.13f, 0.2f, 0.13f}, 2.5f, "Cone", 0, {0, 1, 0}},
      {"LowerLegL", "Capsule", {-0.1f, 0.24f, 0}, {0.12f, 0.2f, 0.12f}, 2, "Hinge", 7, {0, 1, 0}},
      {"UpperLegR", "Capsule", {0.1f, 0.65f, 0}, {0.13f, 0.2f, 0.13f}, 2.5f, "Cone", 0, {0, 1, 0}},
      {"LowerLegR", "Capsule", {0.1f, 0.24f, 0}, {0.12f, 0.2f, 0.12f}, 2, "Hinge", 9, {0, 1, 0}},
  };
  const Json uniform = C(0.42f, 0.5f, 0.3f), trousers = C(0.33f, 0.38f, 0.24f), skin = C(0.93f, 0.74f, 0.58f);
  Json root = Obj("Person");
  root["id"] = 1;
  root["components"].push_back(Comp("Animator", {{"controller", "PersonController"}}));
  root["components"].push_back(
      Comp("RagdollDamagable", {{"_health", 50}, {"_animator", 1}, {"_pelvis", 2}, {"_force", V({0, 500, 1200})}}));
  // Dark enough to stand out from grass and sky (at least 3:1); dark blue in the colour-blind palette.
  root["components"].push_back(Comp("Outline", {{"color", C(0.55f, 0.02f, 0.02f)}, {"width", 4}}));
  root["components"].push_back(Comp("PaletteTint", {{"_safe", C(0.05f, 0.15f, 0.65f)}}));
  int id = 2;
  for (const Part& p : parts) {
    Json o = Obj(p.name, p.pos, Vector3(0.0f), p.scale);
    o["id"] = id++;
    o["layer"] = kTargetLayer;
    const std::string n = p.name;
    const Json& colour = n == "Head" ? skin : (n.find("Leg") != std::string::npos || n == "Pelvis") ? trousers : uniform;
    Prim(o, p.shape, n.find("LowerArm") != std::string::npos ? skin : colour);
    const std::string collider = std::string(p.shape) + "Collider";
    o["components"].push_back(Comp(collider));
    o["components"].push_back(Comp("Rigidbody", {{"mass", p.mass}, {"isKinematic", true}, {"useGravity", false},
                                                 {"angularDrag", 0.3f}}));
    if (std::string(p.joint) == "Cone")
      o["components"].push_back(Comp("ConeJoint", {{"connectedBody", p.parent + 2}, {"anchor", V(p.anchor)},
                                                   {"axis", V({0, 1, 0})}, {"swing1Limit", 35}, {"swing2Limit", 35},
                                                   {"twistLimit", 20}}));
    else if (std::string(p.joint) == "Hinge")
      o["components"].push_back(Comp("HingeJoint", {{"connectedBody", p.parent + 2}, {"anchor", V(p.anchor)},
                                                    {"axis", V({1, 0, 0})}, {"useLimits", true}, {"minAngle", -5},
                                                    {"maxAngle", 110}}));
    if (n == "Head") {
      // A helmet and a nose so the head has a front.
      Json helmet = Obj("Helmet", {0, 0.22f, 0}, Vector3(0.0f), {1.12f, 0.62f, 1.12f});
      Prim(helmet, "Sphere", uniform);
      Add(o, helmet);
      Json nose = Obj("Nose", {0, 0, 0.5f}, Vector3(0.0f), {0.18f, 0.2f, 0.18f});
      Prim(nose, "Sphere", skin, false);
      Add(o, nose);
    }
    if (n == "Chest") {
      Json belt = Obj("Belt", {0, -0.45f, 0}, Vector3(0.0f), {1.04f, 0.12f, 1.06f});
      Prim(belt, "Box", C(0.25f, 0.18f, 0.12f), false);
      Add(o, belt);
    }
    Add(root, o);
  }
  return Prefab(root);
}

// Breathing and looking about while alive.
std::string PersonIdle() {
  auto curve = [](const char* path, const char* property, std::vector<std::pair<float, Vector3>> keys) {
    Json k = Json::array();
    for (const auto& [t, v] : keys) k.push_back({{"time", t}, {"value", V(v)}});
    return Json{{"path", path}, {"property", property}, {"keys", k}};
  };
  Json curves = Json::array({
      curve("Chest", "rotation", {{0, {0, 0, 0}}, {1.2f, {3, 4, 1.5f}}, {2.4f, {0, 0, 0}}}),
      curve("Head", "rotation", {{0, {0, 0, 0}}, {0.8f, {-4, 18, 0}}, {1.6f, {2, -14, 0}}, {2.4f, {0, 0, 0}}}),
      curve("Head", "position", {{0, {0, 1.66f, 0}}, {1.2f, {0, 1.675f, 0}}, {2.4f, {0, 1.66f, 0}}}),
      curve("UpperArmL", "rotation", {{0, {0, 0, -4}}, {1.2f, {6, 0, -8}}, {2.4f, {0, 0, -4}}}),
      curve("UpperArmR", "rotation", {{0, {0, 0, 4}}, {1.2f, {-6, 0, 8}}, {2.4f, {0, 0, 4}}}),
  });
  return Asset("AnimationClip", {{"length", 2.4f}, {"loop", true}, {"curves", curves}});
}

std::string PersonController() {
  return Asset("AnimatorController",
               {{"parameters", Json::array({{{"name", "Died"}, {"type", "trigger"}}})},
                {"states", Json::array({{{"name", "Idle"}, {"clip", "PersonIdle"}}, {{"name", "Dead"}}})},
                {"transitions", Json::array({{{"from", "Any"}, {"to", "Dead"},
                                               {"conditions", Json::array({{{"parameter", "Died"}}})}}})}});
}

// ---- Machines --------------------------------------------------------------------------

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

// ---- Scenery ---------------------------------------------------------------------------

std::string Tree() {
  Json root = Obj("Tree");
  root["components"].push_back(Comp("CapsuleCollider", {{"radius", 0.3f}, {"height", 3.0f}, {"center", V({0, 1.5f, 0})}}));
  Json trunk = Obj("Trunk");
  Shape(trunk, MB::Lathe({{0.32f, 0}, {0.22f, 1.6f}, {0.16f, 2.6f}}, 7), C(0.45f, 0.32f, 0.2f));
  Add(root, trunk);
  MeshShape crown;
  crown.Append(MB::Rock(11, 1.5f, 0.18f), At({0, 3.3f, 0}, {0, 0, 0}, {1, 1.25f, 1}));
  crown.Append(MB::Rock(12, 1.0f, 0.2f), At({0.7f, 2.7f, 0.3f}));
  crown.Append(MB::Rock(13, 0.9f, 0.2f), At({-0.6f, 2.8f, -0.4f}));
  Json leaves = Obj("Crown");
  Shape(leaves, crown, C(0.3f, 0.55f, 0.25f));
  Add(root, leaves);
  return Prefab(root);
}

std::string Pine() {
  Json root = Obj("Pine");
  root["components"].push_back(Comp("CapsuleCollider", {{"radius", 0.35f}, {"height", 5.0f}, {"center", V({0, 2.5f, 0})}}));
  Json trunk = Obj("Trunk");
  Shape(trunk, MB::Lathe({{0.25f, 0}, {0.18f, 1.4f}}, 6), C(0.4f, 0.28f, 0.18f));
  Add(root, trunk);
  MeshShape cones;
  for (int i = 0; i < 3; ++i) {
    const float r = 1.5f - 0.4f * i, y = 1.1f + 1.25f * i;
    cones.Append(MB::Lathe({{r, 0}, {0, 2.0f - 0.2f * i}}, 8), At({0, y, 0}, {0, 20.0f * i, 0}));
  }
  Json leaves = Obj("Needles");
  Shape(leaves, cones, C(0.18f, 0.42f, 0.27f));
  Add(root, leaves);
  return Prefab(root);
}

std::string Rock() {
  const MeshShape s = MB::Rock(5, 1.0f, 0.3f);
  Json root = Obj("Rock");
  Shape(root, s, C(0.55f, 0.54f, 0.52f));
  Json pts = Json::array();
  for (const Vector3& v : s.vertices) pts.push_back(V(v));
  root["components"].push_back(Comp("ConvexHullCollider", {{"points", pts}}));
  return Prefab(root);
}

std::string Bush() {
  MeshShape s;
  s.Append(MB::Rock(21, 0.7f, 0.25f), At({0, 0.35f, 0}));
  s.Append(MB::Rock(22, 0.55f, 0.25f), At({0.6f, 0.3f, 0.1f}));
  s.Append(MB::Rock(23, 0.5f, 0.25f), At({-0.5f, 0.28f, -0.2f}));
  Json root = Obj("Bush");
  Shape(root, s, C(0.36f, 0.6f, 0.28f));
  return Prefab(root);
}

// An explosive barrel: a blast reaching it grows to the barrel's radius.
std::string RadiusIncreaser() {
  Json root = Obj("RadiusIncreaser");
  root["layer"] = 7;
  root["components"].push_back(Comp("BoxCollider", {{"isTrigger", true}, {"size", V({1.0f, 1.3f, 1.0f})},
                                                    {"center", V({0, 0.65f, 0})}}));
  root["components"].push_back(Comp("BombRadiusIncreaser", {{"_radius", 12}}));
  // Held like a building's piece until a blast frees (and pushes) it; its fuse burns meanwhile.
  root["components"].push_back(Comp("Rigidbody", {{"mass", 30}, {"isKinematic", true}, {"useGravity", false}}));
  root["components"].push_back(
      Comp("ExplosiveBarrel", {{"_delay", 0.5f}, {"_blast", "BarrelBlast"}, {"_explosionTemplate", "Explosion"}}));
  Json barrel = Obj("Barrel");
  Shape(barrel, MB::Lathe({{0.42f, 0}, {0.45f, 0.1f}, {0.45f, 1.2f}, {0.42f, 1.3f}}, 12), C(0.8f, 0.16f, 0.1f));
  Add(root, barrel);
  for (float y : {0.35f, 0.95f}) {
    Json band = Obj("Band", {0, y, 0});
    Shape(band, MB::Torus(0.455f, 0.035f, 12, 4), C(0.95f, 0.8f, 0.15f), false);
    Add(root, band);
  }
  Json sign = Obj("Sign", {0, 0.65f, 0.44f});
  Shape(sign, MB::Extrude({{0, 0.2f}, {-0.2f, -0.15f}, {0.2f, -0.15f}}, 0.02f), C(0.98f, 0.85f, 0.2f), false);
  Add(root, sign);
  return Prefab(root);
}

std::string LevelEnvironment() {
  Json root = Obj("LevelEnvironment");
  root["components"].push_back(Comp("RenderEnvironment", {{"skyColor", C(0.55f, 0.74f, 0.93f)},
                                                          {"ambient", C(0.42f, 0.45f, 0.5f)},
                                                          {"fogEnabled", true},
                                                          {"fogColor", C(0.72f, 0.82f, 0.93f)},
                                                          {"fogStart", 70},
                                                          {"fogEnd", 320},
                                                          {"shadowDistance", 80}}));
  Json sun = Obj("Sun", Vector3(0.0f), {48, -35, 0});
  sun["components"].push_back(Comp("Light", {{"color", C(1, 0.96f, 0.88f)}, {"intensity", 1.1f}}));
  Add(root, sun);
  // Far hills round the field, under the fog.
  MeshShape hills;
  for (int i = 0; i < 14; ++i) {
    const float a = glm::radians(360.0f * i / 14.0f);
    const float d = 230.0f + 25.0f * std::sin(i * 2.3f);
    hills.Append(MB::Rock(40 + i, 40.0f + 12.0f * std::cos(i * 1.7f), 0.15f),
                 At({d * std::sin(a), -8, d * std::cos(a)}, {0, 0, 0}, {1.6f, 0.7f, 1.0f}));
  }
  Json far = Obj("Hills");
  Shape(far, hills, C(0.5f, 0.62f, 0.45f), false);
  Add(root, far);
  return Prefab(root);
}


// ---- The cannon and what fires from it --------------------------------------------------

// The ratchet of a wheel while it turns: WheelSound fades one of two looping sources in and
// out (the first for turns anticlockwise, the second clockwise), WheelTurnSound drives it from
// the wheel's turns. The sources sit on two children with the ids `firstId` and `firstId + 1`.
void WheelTurnSounds(Json& model, int firstId) {
  Json sources = Json::array();
  for (int k = 0; k < 2; ++k) {
    Json s = Obj(k == 0 ? "TurnSoundLeft" : "TurnSoundRight");
    s["id"] = firstId + k;
    s["components"].push_back(Comp("AudioSource", {{"clip", "WheelSound"}, {"loop", true}, {"volume", 0}}));
    Add(model, s);
    sources.push_back(firstId + k);
  }
  model["components"].push_back(Comp("WheelSound", {{"_audioSources", sources}, {"_maxVolume", 0.6f}, {"_decaySpeed", 6}}));
  model["components"].push_back(Comp("WheelTurnSound", {{"_restTime", 0.15f}}));
}

Json SteeringWheel(const std::string& name, int id, const char* modelType, const Json& rim) {
  // A ship's wheel lying in its model's x-z plane: a ring, six spokes, a hub and handles.
  Json model = Obj(name, Vector3(0.0f), {-75, 0, 0});
  model["id"] = id;
  model["components"].push_back(Comp(modelType));
  MeshShape ring = MB::Torus(0.46f, 0.06f, 20, 6);
  Json r = Obj("Rim");
  Shape(r, ring, rim);
  Add(model, r);
  MeshShape spokes, handles;
  for (int k = 0; k < 6; ++k) {
    const float a = 60.0f * k;
    spokes.Append(MB::Box({0.05f, 0.05f, 0.9f}), At({0, 0.0f, 0}, {0, a, 0}));
    handles.Append(MB::Lathe({{0.035f, 0}, {0.05f, 0.05f}, {0.04f, 0.16f}, {0, 0.18f}}, 6),
                   At(Vector3(std::sin(glm::radians(a)), 0, std::cos(glm::radians(a))) * 0.52f, {90, a, 0}));
  }
  Json sp = Obj("Spokes");
  Shape(sp, spokes, C(0.86f, 0.78f, 0.6f));
  Add(model, sp);
  Json hd = Obj("Handles");
  Shape(hd, handles, C(0.86f, 0.78f, 0.6f));
  Add(model, hd);
  Json hub = Obj("Hub");
  Shape(hub, MB::Lathe({{0.12f, -0.06f}, {0.12f, 0.05f}, {0.07f, 0.09f}, {0, 0.1f}}, 10), C(0.95f, 0.78f, 0.2f));
  Add(model, hub);
  WheelTurnSounds(model, id + 1);
  return model;
}

// `touch` is the half width of the square a press reaches (at least the cap's, 1.1 radius).
Json Button3D(const std::string& name, int id, const Vector3& pos, const Json& cap, float radius,
              const std::string& type, float touch = 0.0f) {
  Json b = Obj(name, pos);
  b["id"] = id;
  const float reach = std::max(radius * 1.1f, touch) * 2.0f;
  b["components"].push_back(Comp("BoxCollider", {{"size", V({reach, 0.4f, reach})}, {"center", V({0, 0.1f, 0})}}));
  b["components"].push_back(Comp("Animator", {{"controller", "ButtonController"}}));
  b["components"].push_back(Comp(type, {{"_sound", {{"Clip", "ButtonSound"}, {"Volume", 0.8f}}}}));
  Json base = Obj("Base");
  Shape(base, MB::Lathe({{radius * 1.25f, -0.12f}, {radius * 1.25f, 0.0f}, {radius * 1.05f, 0.06f}, {0, 0.06f}}, 16),
        C(0.22f, 0.22f, 0.24f));
  Add(b, base);
  Json top = Obj("Cap");
  Shape(top, MB::Lathe({{radius, 0.0f}, {radius, 0.14f}, {radius * 0.8f, 0.22f}, {0, 0.24f}}, 16), cap);
  Add(b, top);
  return b;
}

std::string CannonRig() {
  const Json iron = C(0.22f, 0.24f, 0.27f), wood = C(0.55f, 0.36f, 0.2f), steel = C(0.42f, 0.45f, 0.4f);
  Json root = Obj("Cannon Rig");
  // The camera first: the cannon places the wheels' touch areas through it when it is created.
  Json cam = Obj("Main Camera", {0, 7.6f, -11.5f}, {20, 0, 0});
  cam["components"].push_back(Comp("Camera", {{"fieldOfView", 52}, {"farClipPlane", 600}}));
  cam["components"].push_back(Comp("CameraBrain", {{"blendTime", 0.5f}}));
  Add(root, cam);
  // The views: aiming behind the cannon (shaken on each shot), a zoom view high over the field,
  // and the bullet camera that follows a shot that will end the level.
  Json cannon = Obj("Cannon");
  cannon["id"] = 10;
  cannon["components"] = Json::array(
      {Comp("Cannon", {{"ShootPoint", 17}, {"CannonTransform", 15}, {"RotatedTranform", 12}, {"_rotationWheel", 20},
                       {"_distanceWheel", 25}, {"_reloadDelay", 0.4f}, {"_reloadTime", 0.8f}, {"_projectile", "LevelShell"},
                       {"_force", 32}, {"_leftMin", -30}, {"_leftMax", 30}, {"_rightMin", -35}, {"_rightMax", -0.1f},
                       {"_muzzleFlashTemplate", "MuzzleFlash"}, {"_muzzleFlashPoint", 17}, {"_shotSound", 18}}),
       Comp("Trajectory"), Comp("LineRenderer", {{"width", 0.14f}, {"color", C(1, 0.86f, 0.25f)}}),
       Comp("Animator", {{"controller", "LevelCannonController"}}), Comp("CannonAnimator")});
  // A carriage on a turning base.
  Json base = Obj("Base");
  base["id"] = 11;
  MeshShape b = MB::Lathe({{1.25f, 0}, {1.25f, 0.18f}, {1.05f, 0.3f}, {0.8f, 0.34f}, {0, 0.34f}}, 14);
  Shape(base, b, C(0.36f, 0.34f, 0.31f));
  Add(cannon, base);
  Json turret = Obj("Turret", {0, 0.34f, 0});
  turret["id"] = 12;
  MeshShape carriage;
  for (int side = -1; side <= 1; side += 2)
    carriage.Append(MB::Extrude({{-0.7f, 0}, {0.7f, 0}, {0.35f, 0.85f}, {-0.25f, 0.95f}}, 0.16f),
                    At({side * 0.42f, 0, 0}, {0, 90, 0}));
  carriage.Append(MB::Box({1.0f, 0.18f, 1.3f}), At({0, 0.09f, 0}));
  Json body = Obj("Carriage");
  Shape(body, carriage, wood);
  Add(turret, body);
  for (int side = -1; side <= 1; side += 2) {
    Json w = Obj(side < 0 ? "WheelL" : "WheelR", {side * 0.62f, 0.15f, 0.15f}, {0, 0, 90});
    MeshShape wheel;
    wheel.Append(MB::Torus(0.4f, 0.06f, 16, 5));
    for (int k = 0; k < 4; ++k) wheel.Append(MB::Box({0.05f, 0.06f, 0.8f}), At(Vector3(0.0f), {0, 45.0f * k, 0}));
    wheel.Append(MB::Lathe({{0.1f, -0.08f}, {0.1f, 0.08f}}, 8));
    Shape(w, wheel, C(0.42f, 0.27f, 0.15f));
    Add(turret, w);
  }
  Json holder = Obj("Holder", {0, 0.85f, 0}, {0, 0, 180});
  holder["id"] = 14;
  Json barrel = Obj("Barrel", Vector3(0.0f), {20, 0, 0});
  barrel["id"] = 15;
  Json tube = Obj("Tube");
  tube["id"] = 16;
  // Breech to muzzle along +z.
  MeshShape t = MB::Lathe({{0, -0.55f}, {0.2f, -0.5f}, {0.3f, -0.35f}, {0.3f, 0.1f}, {0.26f, 0.2f}, {0.22f, 1.2f},
                           {0.2f, 1.55f}, {0.25f, 1.6f}, {0.25f, 1.78f}, {0.16f, 1.8f}, {0.16f, 1.5f}},
                          14);
  MeshShape tz;
  tz.Append(t, At(Vector3(0.0f), {90, 0, 0}));
  tz.Append(MB::Lathe({{0.07f, -0.4f}, {0.07f, 0.4f}}, 8), At(Vector3(0.0f), {0, 0, 90}));  // trunnions
  Shape(tube, tz, iron);
  Add(barrel, tube);
  Json muzzle = Obj("ShootPoint", {0, 0, 1.9f});
  muzzle["id"] = 17;
  Add(barrel, muzzle);
  Json sound = Obj("ShotSound");
  sound["id"] = 18;
  sound["components"].push_back(Comp("AudioSource", {{"clip", "ShotSound"}}));
  Add(barrel, sound);
  Add(holder, barrel);
  Add(turret, holder);
  Add(cannon, turret);
  // The two wheels in front, left turns, right raises; the fire and reload buttons between.
  Json rot = Obj("RotationWheelPoint", {-2.0f, 0.9f, -1.7f});
  rot["id"] = 20;
  Add(rot, SteeringWheel("RotationWheelModel", 21, "RotationSteeringWheelModel", C(0.62f, 0.16f, 0.12f)));
  Json dist = Obj("DistanceWheelPoint", {2.0f, 0.9f, -1.7f});
  dist["id"] = 25;
  Add(dist, SteeringWheel("DistanceWheelModel", 26, "DistanceSteeringWheelModel", C(0.14f, 0.3f, 0.6f)));
  for (Json* post : {&rot, &dist}) {
    Json stand = Obj("Post", {0, -0.9f, 0.12f});
    Shape(stand, MB::Lathe({{0.22f, 0}, {0.16f, 0.1f}, {0.07f, 0.15f}, {0.06f, 0.8f}, {0, 0.8f}}, 8), steel);
    Add(*post, stand);
  }
  Add(cannon, rot);
  Add(cannon, dist);
  Add(cannon, Button3D("FireButton", 30, {-0.55f, 0.2f, -3.1f}, C(0.88f, 0.16f, 0.1f), 0.38f, "ShootButton"));
  // The small reload button takes presses a little round its cap, so that a finger's target
  // is 48 dp on a phone.
  Add(cannon, Button3D("ReloadButton", 31, {0.6f, 0.2f, -3.1f}, C(0.15f, 0.45f, 0.9f), 0.28f, "ReloadButton", 0.4f));
  Json deck = Obj("Deck", {0, 0.02f, -2.1f});
  Shape(deck, MB::Extrude({{-2.9f, -1.6f}, {2.9f, -1.6f}, {2.6f, 1.4f}, {-2.6f, 1.4f}}, 0.05f), C(0.5f, 0.42f, 0.33f), false);
  deck["transform"]["rotation"] = V({90, 0, 0});
  Add(cannon, deck);
  Add(root, cannon);

  Json crosshair = Obj("Crosshair", {0, 100, 0}, {90, 0, 0});
  crosshair["components"].push_back(
      Comp("DecalProjector", {{"texture", "pictures/crosshair.png"}, {"size", Json::array({5, 5})}, {"depth", 120}}));
  crosshair["components"].push_back(Comp("Crosshair"));
  Add(root, crosshair);

  Json rig = Obj("View Rig");
  rig["components"].push_back(Comp("CameraShake"));
  Json aim = Obj("Aim View", {0, 7.6f, -11.5f}, {20, 0, 0});
  aim["id"] = 40;
  aim["components"].push_back(Comp("VirtualCamera", {{"fieldOfView", 52}}));
  Add(rig, aim);
  Json zoom = Obj("Zoom View", {0, 34, 22}, {62, 0, 0});
  zoom["id"] = 41;
  zoom["components"].push_back(Comp("VirtualCamera", {{"fieldOfView", 52}}));
  zoom["components"].push_back(Comp("ZoomCamera", {{"_moveSpeed", 8}}));
  Add(rig, zoom);
  Add(root, rig);
  Json bulletView = Obj("Bullet View");
  bulletView["id"] = 42;
  bulletView["active"] = false;  // on only while it follows a shell; live at once it would take the brain
  bulletView["components"].push_back(
      Comp("VirtualCamera", {{"priority", 20}, {"followOffset", V({0, 2.5f, -7})}, {"fieldOfView", 55}}));
  Add(root, bulletView);
  Json controller = Obj("Cameras");
  controller["components"].push_back(Comp("CameraController", {{"_bulletCamera", 44}, {"_mainCamera", 40},
                                                               {"_zoomCamera", 41},
                                                               {"_shadowDistanceSettings", "ShadowDistanceSettings"}}));
  Add(root, controller);
  Json bullet = Obj("Bullet Camera");
  bullet["id"] = 44;
  bullet["components"].push_back(
      Comp("BulletCamera", {{"_gameWindow", "GameWindow"}, {"_camera", 42}, {"_startDelay", 0.4f}, {"_minY", 2}}));
  Add(root, bullet);
  return Prefab(root);
}

std::string CannonClip(bool fire) {
  auto key = [](float t, Vector3 v) { return Json{{"time", t}, {"value", V(v)}}; };
  Json curves = Json::array();
  if (fire)
    curves.push_back({{"path", "Turret/Holder/Barrel/Tube"}, {"property", "position"},
                      {"keys", Json::array({key(0, {0, 0, 0}), key(0.05f, {0, 0, -0.4f}), key(0.35f, {0, 0, 0})})}});
  else
    curves.push_back({{"path", "Turret/Holder/Barrel/Tube"}, {"property", "scale"},
                      {"keys", Json::array({key(0, {1, 1, 1}), key(0.15f, {1.08f, 1.08f, 0.96f}), key(0.35f, {1, 1, 1})})}});
  return Asset("AnimationClip", {{"curves", curves}});
}

std::string CannonController() {
  return Asset("AnimatorController",
               {{"states", Json::array({{{"name", "Idle"}}, {{"name", "Load"}, {"clip", "LevelCannonLoad"}},
                                        {{"name", "Fire"}, {"clip", "LevelCannonFire"}}})},
                {"defaultState", "Idle"},
                {"transitions", Json::array({{{"from", "Load"}, {"to", "Idle"}, {"exitTime", 1}},
                                             {{"from", "Fire"}, {"to", "Idle"}, {"exitTime", 1}}})}});
}

Json Burst(const std::string& name, int count, float life, float speed, float size, float endSize, const Json& from,
           const Json& to, int blend, float gravity, const std::string& shape = "sphere") {
  Json o = Obj(name);
  o["components"].push_back(Comp(
      "ParticleSystem",
      {{"duration", life}, {"looping", false}, {"rate", 0}, {"bursts", Json::array({{{"time", 0}, {"count", count}}})},
       {"maxParticles", count}, {"lifetimeMin", life * 0.6f}, {"lifetimeMax", life}, {"speedMin", speed * 0.4f},
       {"speedMax", speed}, {"shape", shape == "sphere" ? 1 : 0}, {"coneAngle", 25}, {"radius", 0.3f},
       {"gravity", V({0, gravity, 0})}, {"drag", 1.2f}, {"sizeMin", size * 0.7f}, {"sizeMax", size}, {"endSize", endSize},
       {"startColor", from}, {"endColor", to}, {"blend", blend}, {"worldSpace", true}, {"removeWhenDone", true}}));
  return o;
}

// The blast where a shell bursts: a flash, a fire ball, smoke and thrown grit.
std::string Explosion() {
  // The parts remove themselves when done (an Effect on the root would tint them all).
  Json root = Obj("Explosion");
  Json flash = Obj("Flash", Vector3(0.0f), Vector3(0.0f), Vector3(3.0f));
  flash["components"].push_back(Comp("MeshRenderer", {{"mesh", "Sphere"}, {"color", C(1, 0.95f, 0.7f)}, {"unlit", true},
                                                      {"castShadows", false}}));
  flash["components"].push_back(Comp("Effect", {{"duration", 0.18f}, {"startScale", 1}, {"endScale", 3.5f}, {"startColor", C(1, 0.95f, 0.7f, 1)},
                                                {"endColor", C(1, 0.6f, 0.2f, 0)}}));
  Add(root, flash);
  Add(root, Burst("Fireball", 40, 0.7f, 7, 1.6f, 2.6f, C(1, 0.72f, 0.25f, 1), C(0.9f, 0.2f, 0.05f, 0), 1, 2));
  Add(root, Burst("Smoke", 30, 3.0f, 4, 2.2f, 3.5f, C(0.3f, 0.28f, 0.26f, 0.8f), C(0.55f, 0.53f, 0.5f, 0), 0, 1.2f));
  Add(root, Burst("Debris", 36, 1.4f, 14, 0.22f, 0.8f, C(0.35f, 0.28f, 0.2f, 1), C(0.3f, 0.25f, 0.2f, 0), 0, -14));
  Add(root, Burst("Dust", 24, 2.4f, 6, 1.4f, 3.0f, C(0.75f, 0.68f, 0.55f, 0.6f), C(0.8f, 0.75f, 0.65f, 0), 0, -0.5f, "cone"));
  return Prefab(root);
}

// The dust a falling piece raises where it lands: a low earthy cloud that swells and fades,
// and a spray of grit. Pooled (DustPuffs), so its particle systems neither start by themselves
// nor remove their objects: DustPuff restarts them and gives the puff back when they are done.
Json PooledBurst(Json burst, float duration) {
  Json& f = burst["components"][0]["fields"];
  f["duration"] = duration;
  f["playOnEnable"] = false;
  f["removeWhenDone"] = false;
  return burst;
}

std::string DustPuff() {
  Json root = Obj("DustPuff");
  root["components"].push_back(Comp("DustPuff"));
  Json cloud = PooledBurst(Burst("Cloud", 12, 2.0f, 2.4f, 1.4f, 2.8f, C(0.74f, 0.63f, 0.46f, 0.8f),
                                 C(0.8f, 0.72f, 0.6f, 0), 0, 0.1f, "cone"),
                           0.05f);
  cloud["transform"] = {{"rotation", V({-90, 0, 0})}};  // the cone opens upward
  Json& cf = cloud["components"][0]["fields"];
  cf["coneAngle"] = 70;
  cf["radius"] = 0.35f;
  cf["drag"] = 1.8f;
  Add(root, cloud);
  Json grit = PooledBurst(Burst("Grit", 8, 0.8f, 4, 0.18f, 0.6f, C(0.42f, 0.34f, 0.24f, 1), C(0.42f, 0.34f, 0.24f, 0),
                                0, -9),
                          0.05f);
  grit["components"][0]["fields"]["drag"] = 0.5f;
  Add(root, grit);
  return Prefab(root);
}

std::string DustPuffs() { return Asset("PoolableObjectData", {{"initCount", 10}, {"template", "DustPuff"}}); }

std::string MuzzleFlash() {
  Json root = Obj("MuzzleFlash");
  Json flash = Obj("Flash", Vector3(0.0f), Vector3(0.0f), Vector3(0.8f));
  flash["components"].push_back(Comp("MeshRenderer", {{"mesh", "Sphere"}, {"color", C(1, 0.9f, 0.5f)}, {"unlit", true},
                                                      {"castShadows", false}}));
  flash["components"].push_back(Comp("Effect", {{"duration", 0.1f}, {"startScale", 1}, {"endScale", 2}, {"startColor", C(1, 0.9f, 0.5f, 1)},
                                                {"endColor", C(1, 0.5f, 0.1f, 0)}}));
  Add(root, flash);
  Add(root, Burst("Smoke", 16, 1.5f, 3, 0.8f, 2.5f, C(0.85f, 0.85f, 0.82f, 0.7f), C(0.9f, 0.9f, 0.9f, 0), 0, 0.8f, "cone"));
  return Prefab(root);
}

// The level shell's bomb, which an explosive barrel's blast also uses.
Json LevelBomb() {
  return Comp("Bomb", {{"_buildingLayer", 640}, {"_detectRadius", 4}, {"_explosionForce", 5000},
              {"_explosionRadius", 7}, {"_damage", 999999},
              {"_sound", {{"Clip", "ExplosionSound"}, {"Volume", 1}}},
              // Beyond 45 m the blast is heard from far off: 6 dB down as well as darker.
              {"_farSound", {{"Clip", "ExplosionFarSound"}, {"Volume", 0.5f}}},
              {"_farDistance", 45}, {"_hapticDistance", 20}});
}

// The blast of an explosive barrel: the level shell's bomb on its own.
std::string BarrelBlast() {
  Json root = Obj("BarrelBlast");
  root["components"].push_back(LevelBomb());
  return Prefab(root);
}

std::string Shell() {
  Json root = Obj("LevelShell", Vector3(0.0f), Vector3(0.0f), Vector3(0.32f));
  root["id"] = 1;
  root["layer"] = 10;
  Shape(root, MB::Lathe({{0, -1.0f}, {0.45f, -0.9f}, {0.5f, -0.6f}, {0.5f, 0.2f}, {0.35f, 0.7f}, {0, 1.0f}}, 10),
        C(0.16f, 0.17f, 0.19f));
  // The shell's nose along +z.
  root["components"][0]["fields"]["vertices"] = [&] {
    Json v = root["components"][0]["fields"]["vertices"];
    for (Json& p : v) p = Json::array({p[0], -p[2].get<double>(), p[1]});
    return v;
  }();
  root["components"].push_back(Comp("SphereCollider", {{"radius", 0.5f}}));
  root["components"].push_back(Comp("Rigidbody", {{"mass", 1}, {"angularDrag", 0}, {"continuousCollision", true}}));
  root["components"].push_back(LevelBomb());
  root["components"].push_back(Comp("Projectile", {{"Rigidbody", 1}, {"_bomb", 1}, {"_explosionTemplate", "Explosion"}}));
  Add(root, Burst("Trail", 1, 0.1f, 0, 0.1f, 0.1f, C(1, 1, 1, 0), C(1, 1, 1, 0), 0, 0));
  root["children"][0]["components"][0]["fields"]["looping"] = true;
  root["children"][0]["components"][0]["fields"]["rate"] = 40;
  root["children"][0]["components"][0]["fields"]["bursts"] = Json::array();
  root["children"][0]["components"][0]["fields"]["maxParticles"] = 60;
  root["children"][0]["components"][0]["fields"]["lifetimeMin"] = 0.4f;
  root["children"][0]["components"][0]["fields"]["lifetimeMax"] = 0.6f;
  root["children"][0]["components"][0]["fields"]["sizeMin"] = 0.25f;
  root["children"][0]["components"][0]["fields"]["sizeMax"] = 0.35f;
  root["children"][0]["components"][0]["fields"]["endSize"] = 3;
  root["children"][0]["components"][0]["fields"]["startColor"] = C(0.9f, 0.9f, 0.88f, 0.55f);
  root["children"][0]["components"][0]["fields"]["removeWhenDone"] = false;
  return Prefab(root);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MakeModels() {
  std::vector<std::pair<std::string, std::string>> out = {
      {"prefabs/Person.json", Person()},
      {"assets/PersonIdle.json", PersonIdle()},
      {"assets/PersonController.json", PersonController()},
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
      {"prefabs/Tree.json", Tree()},
      {"prefabs/Pine.json", Pine()},
      {"prefabs/Rock.json", Rock()},
      {"prefabs/Bush.json", Bush()},
      {"prefabs/RadiusIncreaser.json", RadiusIncreaser()},
      {"prefabs/BarrelBlast.json", BarrelBlast()},
      {"prefabs/LevelEnvironment.json", LevelEnvironment()},
      {"prefabs/CannonRig.json", CannonRig()},
      {"assets/LevelCannonFire.json", CannonClip(true)},
      {"assets/LevelCannonLoad.json", CannonClip(false)},
      {"assets/LevelCannonController.json", CannonController()},
      {"prefabs/LevelShell.json", Shell()},
      {"prefabs/Explosion.json", Explosion()},
      {"prefabs/MuzzleFlash.json", MuzzleFlash()},
      {"prefabs/DustPuff.json", DustPuff()},
      {"assets/DustPuffs.json", DustPuffs()},
  };
  // Each look's sky and scenery kit, made from the summer ones above.
  for (auto& file : LookModels(out)) out.push_back(std::move(file));
  return out;
}

}  // namespace author
