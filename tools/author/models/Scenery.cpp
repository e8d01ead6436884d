// Scenery: trees, pines, rocks and bushes, and the level's sky, light and far hills.

#include "tools/author/models/Families.h"
#include "tools/author/models/ModelParts.h"

#include <cmath>

namespace author::models {

namespace {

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

}  // namespace

ModelFiles SceneryModels() {
  return {
      {"prefabs/Tree.json", Tree()},
      {"prefabs/Pine.json", Pine()},
      {"prefabs/Rock.json", Rock()},
      {"prefabs/Bush.json", Bush()},
  };
}

ModelFiles EnvironmentModels() { return {{"prefabs/LevelEnvironment.json", LevelEnvironment()}}; }

}  // namespace author::models
