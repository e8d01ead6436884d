// People: ragdolls of eleven bodies with an idle animation.

#include "tools/author/models/Families.h"
#include "tools/author/models/ModelParts.h"

namespace author::models {

namespace {

struct Part {
  const char* name;
  const char* shape;  // Box, Capsule, Sphere
  Vector3 pos, scale;
  float mass;
  const char* joint;  // "", "Cone", "Hinge"
  const char* parent;  // the body it hangs from
  Vector3 anchor;     // in the part's own units
};

std::string Person() {
  // Standing at the origin, facing +z; 1.8 m tall.
  const Part parts[] = {
      {"Pelvis", "Box", {0, 0.95f, 0}, {0.34f, 0.2f, 0.22f}, 4, "", "", {}},
      {"Chest", "Box", {0, 1.28f, 0}, {0.4f, 0.46f, 0.24f}, 5, "Cone", "Pelvis", {0, -0.5f, 0}},
      {"Head", "Sphere", {0, 1.66f, 0}, {0.26f, 0.28f, 0.26f}, 1.5f, "Cone", "Chest", {0, -0.5f, 0}},
      {"UpperArmL", "Capsule", {-0.27f, 1.33f, 0}, {0.11f, 0.15f, 0.11f}, 1.2f, "Cone", "Chest", {0, 1, 0}},
      {"LowerArmL", "Capsule", {-0.27f, 1.04f, 0}, {0.1f, 0.14f, 0.1f}, 1, "Hinge", "UpperArmL", {0, 1, 0}},
      {"UpperArmR", "Capsule", {0.27f, 1.33f, 0}, {0.11f, 0.15f, 0.11f}, 1.2f, "Cone", "Chest", {0, 1, 0}},
      {"LowerArmR", "Capsule", {0.27f, 1.04f, 0}, {0.1f, 0.14f, 0.1f}, 1, "Hinge", "UpperArmR", {0, 1, 0}},
      {"UpperLegL", "Capsule", {-0.1f, 0.65f, 0}, {0.13f, 0.2f, 0.13f}, 2.5f, "Cone", "Pelvis", {0, 1, 0}},
      {"LowerLegL", "Capsule", {-0.1f, 0.24f, 0}, {0.12f, 0.2f, 0.12f}, 2, "Hinge", "UpperLegL", {0, 1, 0}},
      {"UpperLegR", "Capsule", {0.1f, 0.65f, 0}, {0.13f, 0.2f, 0.13f}, 2.5f, "Cone", "Pelvis", {0, 1, 0}},
      {"LowerLegR", "Capsule", {0.1f, 0.24f, 0}, {0.12f, 0.2f, 0.12f}, 2, "Hinge", "UpperLegR", {0, 1, 0}},
  };
  const Json uniform = C(0.42f, 0.5f, 0.3f), trousers = C(0.33f, 0.38f, 0.24f), skin = C(0.93f, 0.74f, 0.58f);
  Links links;
  Json root = Obj("Person");
  links.Name(root, "Person");
  root["components"].push_back(Comp("Animator", {{"controller", "PersonController"}}));
  root["components"].push_back(Comp("RagdollDamagable", {{"_health", 50},
                                                         {"_animator", Links::To("Person")},
                                                         {"_pelvis", Links::To("Pelvis")},
                                                         {"_force", V({0, 500, 1200})}}));
  // Dark enough to stand out from grass and sky (at least 3:1); dark blue in the colour-blind palette.
  root["components"].push_back(Comp("Outline", {{"color", C(0.55f, 0.02f, 0.02f)}, {"width", 4}}));
  root["components"].push_back(Comp("PaletteTint", {{"_safe", C(0.05f, 0.15f, 0.65f)}}));
  for (const Part& p : parts) {
    Json o = Obj(p.name, p.pos, Vector3(0.0f), p.scale);
    links.Name(o, p.name);
    o["layer"] = kTargetLayer;
    const std::string n = p.name;
    const Json& colour = n == "Head" ? skin : (n.find("Leg") != std::string::npos || n == "Pelvis") ? trousers : uniform;
    Prim(o, p.shape, n.find("LowerArm") != std::string::npos ? skin : colour);
    const std::string collider = std::string(p.shape) + "Collider";
    o["components"].push_back(Comp(collider));
    o["components"].push_back(Comp("Rigidbody", {{"mass", p.mass}, {"isKinematic", true}, {"useGravity", false},
                                                 {"angularDrag", 0.3f}}));
    if (std::string(p.joint) == "Cone")
      o["components"].push_back(Comp("ConeJoint", {{"connectedBody", Links::To(p.parent)}, {"anchor", V(p.anchor)},
                                                   {"axis", V({0, 1, 0})}, {"swing1Limit", 35}, {"swing2Limit", 35},
                                                   {"twistLimit", 20}}));
    else if (std::string(p.joint) == "Hinge")
      o["components"].push_back(Comp("HingeJoint", {{"connectedBody", Links::To(p.parent)}, {"anchor", V(p.anchor)},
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
  return Prefab(root, links);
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

}  // namespace

ModelFiles PeopleModels() {
  return {
      {"prefabs/Person.json", Person()},
      {"assets/PersonIdle.json", PersonIdle()},
      {"assets/PersonController.json", PersonController()},
  };
}

}  // namespace author::models
