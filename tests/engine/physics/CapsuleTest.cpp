#include "PhysicsTestSupport.h"

#include <cmath>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

TEST_F(PhysicsTest, CapsulesAreHitAlongTheirAxisAndScaleWithTheirObject) {
  SceneObject& o = Make("Capsule");
  o.GetTransform().SetPosition({0, 0, 0});
  o.GetTransform().SetLocalScale({2, 1, 2});  // radius 0.5 * 2 = 1, height 4: segment from y -1 to 1
  auto& c = o.AddComponent<CapsuleCollider>();
  c.SetRadius(0.5f);
  c.SetHeight(4.0f);
  RaycastHit hit;
  struct Case {
    Vector3 origin, direction;
    float distance;
  };
  const Case cases[] = {
      {{0, 10, 0}, {0, -1, 0}, 8.0f},                               // top of the upper half sphere: y = 2
      {{10, 0.5f, 0}, {-1, 0, 0}, 9.0f},                            // the straight part: radius 1
      {{10, 1.5f, 0}, {-1, 0, 0}, 10.0f - std::sqrt(1.0f - 0.25f)},  // the upper half sphere
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(Physics::Raycast(k.origin, k.direction, hit));
    EXPECT_NEAR(hit.distance, k.distance, 5e-3f);  // Bullet's convex ray cast is good to a few mm
  }
  EXPECT_FALSE(Physics::Raycast({1.1f, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(Physics::OverlapSphere({0, 2.5f, 0}, 0.45f).size(), 0u);
  EXPECT_EQ(Physics::OverlapSphere({0, 2.5f, 0}, 0.55f).size(), 1u);
  const Vector3 p = c.ClosestPoint({0, 5, 3});  // from the upper sphere's centre (0, 1, 0) toward it
  EXPECT_NEAR(glm::length(p - Vector3(0, 1.8f, 0.6f)), 0.0f, 1e-4f);
  EXPECT_NEAR(c.Bounds().Size().y, 4.0f, 1e-4f);
  EXPECT_NEAR(c.Bounds().Size().x, 2.0f, 1e-4f);
}

}  // namespace
