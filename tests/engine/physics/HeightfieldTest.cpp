#include "PhysicsTestSupport.h"

#include "engine/core/Log.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// A hill 6 m high at the centre of a 40 m square of ground, on a grid of 21 x 21 samples (2 m apart).
std::vector<float> Hill(int n, float size) {
  std::vector<float> h;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = -0.5f * size + size * i / (n - 1), z = -0.5f * size + size * j / (n - 1);
      h.push_back(6.0f * std::exp(-(x * x + z * z) / 60.0f));
    }
  return h;
}

class HeightfieldTest : public PhysicsTest {
 protected:
  HeightfieldCollider& Ground(const Vector3& at, float size, int count, std::vector<float> heights) {
    SceneObject& o = Make("Ground");
    o.GetTransform().SetPosition(at);
    auto& c = o.AddComponent<HeightfieldCollider>();
    c.SetGrid(size, count, std::move(heights));
    return c;
  }
};

TEST_F(HeightfieldTest, RaysMeetTheGroundAtItsHeightsAndBodiesRollDownhill) {
  HeightfieldCollider& g = Ground({10, -1, 5}, 40, 21, Hill(21, 40));
  struct Case {
    float x, z;  // in the ground's frame, on grid samples and between them
  } cases[] = {{0, 0}, {4, 0}, {-6, 2}, {10, -10}, {3, 5}, {19, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.z);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10 + c.x, 30, 5 + c.z}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, -1 + g.HeightAt(c.x, c.z), 0.12f);
  }
  EXPECT_NEAR(g.HeightAt(0, 0), 6.0f, 1e-4f);
  // Off the ground's square nothing is met.
  EXPECT_FALSE(Physics::Raycast({10 + 25, 30, 5}, {0, -1, 0}, 100));
  // A ball set on the hill's side rolls away from the top and stays on the ground.
  SphereCollider& ball = Ball("Ball", {10 + 3, -1 + g.HeightAt(3, 0) + 0.6f, 5}, 0.5f);
  Body(ball);
  Steps(120);
  const Vector3 p = ball.GetTransform().Position();
  EXPECT_GT(p.x - 10, 4.0f) << "downhill, away from the top";
  EXPECT_GT(p.y, -1 + g.HeightAt(p.x - 10, p.z - 5)) << "not through the ground";
}

TEST_F(HeightfieldTest, AGridThatIsNotRightIsFlatAndSaysSo) {
  struct Case {
    const char* name;
    float size;
    int count;
    std::vector<float> heights;
  } cases[] = {
      {"too few heights", 40, 21, std::vector<float>(20, 3.0f)},
      {"one a side", 40, 1, {3.0f}},
      {"not finite", 40, 2, {1, 2, NAN, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    HeightfieldCollider& g = Ground({0, 0, 0}, c.size, c.count, c.heights);
    Steps(1);
    EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 10, 0.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    engine->DestroyImmediate(g.GetSceneObject());
    Steps(1);
  }
}

}  // namespace
