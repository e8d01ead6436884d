#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::PhysicsTest;

// The sphere query cuts by layer before it tests shapes, from layer bits it keeps on Bullet's
// objects: a layer changed between queries, with no physics step and no other change, must be
// seen by the next query, for static colliders, single bodies and a body's child colliders.
TEST_F(PhysicsTest, OverlapSphereSeesLayersChangedBetweenQueries) {
  BoxCollider& wall = Box("Wall", {0, 0, 0}, {1, 1, 1}, 0);
  BoxCollider& crate = Box("Crate", {1.5f, 0, 0}, {1, 1, 1}, 0);
  Body(crate).SetUseGravity(false);
  SceneObject& root = Make("Figure");
  root.GetTransform().SetPosition({-1.5f, 0, 0});
  root.AddComponent<Rigidbody>().SetUseGravity(false);
  BoxCollider& arm = Box("Arm", {-1.5f, 0.6f, 0}, {0.4f, 0.4f, 0.4f}, 0, &root.GetTransform());
  Box("Leg", {-1.5f, -0.6f, 0}, {0.4f, 0.4f, 0.4f}, 0, &root.GetTransform());
  const std::uint32_t mask = LayerMask::Bit(7);
  auto names = [&] {
    std::vector<std::string> out;
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 3.0f, mask)) out.push_back(c->Name());
    return out;
  };
  EXPECT_TRUE(names().empty());
  wall.GetSceneObject().SetLayer(7);
  EXPECT_EQ(names(), (std::vector<std::string>{"Wall"}));
  crate.GetSceneObject().SetLayer(7);
  arm.GetSceneObject().SetLayer(7);
  EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Crate", "Arm"}));
  wall.GetSceneObject().SetLayer(0);
  crate.SetIsTrigger(true);  // a rebuilt body keeps being found by layer, and as a trigger only when asked
  EXPECT_EQ(names(), (std::vector<std::string>{"Crate", "Arm"}));
  std::vector<std::string> solid;
  for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 3.0f, mask, QueryTriggerInteraction::Ignore))
    solid.push_back(c->Name());
  EXPECT_EQ(solid, (std::vector<std::string>{"Arm"}));
}
