#include "PhysicsTestSupport.h"

#include <algorithm>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class QueryTest : public PhysicsTest {
 protected:
  // Along +z from the origin: a solid wall on layer 0 at z=5, a trigger at z=3 on layer 5 and an
  // "Ignore Raycast" wall at z=2; a dynamic ball at z=8.
  void SetUp() override {
    // The boxes are 0.5 m thick, so their near faces lie at z = 4.75, 2.75 and 1.75, the distances
    // the ray tests expect. The order of creation matters too: overlap results are compared oldest
    // first.
    Box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    Box("Trigger", {0, 0, 3}, {4, 4, 0.5f}, 5).SetIsTrigger(true);
    Box("Ignored", {0, 0, 2}, {4, 4, 0.5f}, LayerMask::IgnoreRaycast);
    // Without gravity the ball stays at z = 8 even in tests that run steps.
    Body(Ball("Ball", {0, 0, 8}, 0.5f)).SetUseGravity(false);
  }
};

TEST_F(QueryTest, RaycastPicksTheNearestHitTheMaskAndTriggerChoiceAllow) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {"default mask skips layer 2, global setting hits the trigger", LayerMask::DefaultRaycastLayers,
       QueryTriggerInteraction::UseGlobal, true, 100, "Trigger", 2.75f},
      {"global setting off", LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, 100, "Wall",
       4.75f},
      {"ignore triggers", LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, 100, "Wall", 4.75f},
      {"collide overrides a global off", LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false,
       100, "Trigger", 2.75f},
      {"everything includes layer 2", LayerMask::Everything, QueryTriggerInteraction::UseGlobal, true, 100,
       "Ignored", 1.75f},
      {"only layer 5", LayerMask::Bit(5), QueryTriggerInteraction::UseGlobal, true, 100, "Trigger", 2.75f},
      {"only layer 5 without triggers", LayerMask::Bit(5), QueryTriggerInteraction::Ignore, true, 100, nullptr, 0},
      {"too short", LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, 4.7f, nullptr, 0},
      {"just long enough", LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, 4.8f, "Wall",
       4.75f},
      {"empty mask", 0u, QueryTriggerInteraction::Collide, true, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so that no case inherits the setting of the one before.
    World().SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    // The direction has length 2 on purpose: distances and maxDistance must still be in metres,
    // not in multiples of the direction. The wall at 4.75 is missed with a reach of 4.7 and hit
    // with 4.8.
    const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(got, c.expected != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The colliders expected here have no Rigidbody, so the hit must name none.
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
}

TEST_F(QueryTest, RaycastReportsTheBodyOfADynamicCollider) {
  RaycastHit hit;
  // Coming from the far side, the ray meets the ball before the wall: 20 - (8 + 0.5) = 11.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.collider->Name(), "Ball");
  ASSERT_NE(hit.rigidbody, nullptr);
  EXPECT_EQ(&hit.rigidbody->GetSceneObject(), &hit.collider->GetSceneObject());
  EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
}

// Keeps the order of the result, so comparing names also checks the sorting.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->Name());
  return out;
}

TEST_F(QueryTest, OverlapSphereFindsEveryColliderInReachOldestFirst) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    V expected;
  };
  // A radius of 3 around z = 5 reaches from 2 to 8 and so touches all four. For the wall's far
  // face at 5.25, 6.25 - 1.0 just reaches it, while 6.5 - 1.1 = 5.4 stops short but still reaches
  // the ball, which begins at 7.5.
  const Case cases[] = {
      {"all four", {0, 0, 5}, 3.0f, LayerMask::Everything, QueryTriggerInteraction::UseGlobal,
       {"Wall", "Trigger", "Ignored", "Ball"}},
      {"triggers left out", {0, 0, 5}, 3.0f, LayerMask::Everything, QueryTriggerInteraction::Ignore,
       {"Wall", "Ignored", "Ball"}},
      {"default ray-cast layers", {0, 0, 5}, 3.0f, LayerMask::DefaultRaycastLayers,
       QueryTriggerInteraction::Collide, {"Wall", "Trigger", "Ball"}},
      {"just touching the wall's face", {0, 0, 6.25f}, 1.0f, LayerMask::Everything, QueryTriggerInteraction::Collide,
       {"Wall"}},
      {"a gap short of the wall's face", {0, 0, 6.5f}, 1.1f, LayerMask::Bit(0), QueryTriggerInteraction::Collide,
       {"Ball"}},
      {"nothing in reach", {50, 0, 0}, 1.0f, LayerMask::Everything, QueryTriggerInteraction::Collide, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers)), c.expected);
  }
}

TEST_F(QueryTest, DisabledCollidersAndInactiveObjectsAreNotFound) {
  Collider* wall = scene->Find("Wall")->GetComponent<Collider>();
  wall->SetEnabled(false);
  scene->Find("Ball")->SetActive(false);
  // No step runs after the changes: a disabled collider and an inactive object must drop out of
  // the very next query.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 3.0f)), (std::vector<std::string>{"Trigger", "Ignored"}));
  RaycastHit hit;
  // The mask leaves out the layer 2 wall and the trigger choice the trigger; with the wall
  // disabled and the ball inactive nothing remains to hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::DefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore));
  wall->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, wall);
}

TEST_F(QueryTest, QueriesFollowMovedAndScaledStaticColliders) {
  Transform& wall = scene->Find("Wall")->GetTransform();
  wall.SetPosition({10, 0, 5});
  wall.SetLocalScale({1, 1, 4});  // 2 m thick now
  Steps(1);
  RaycastHit hit;
  // At x = 10 only the moved wall is in the way, as the other colliders reach no further than x =
  // 2.
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->Name(), "Wall");
  // The thickness grows about the centre: 0.5 × 4 = 2, so the near face is at 5 - 1 = 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  const Bounds b = hit.collider->Bounds();
  EXPECT_NEAR(b.Size().z, 2.0f, 1e-4f);
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
}

// Uses the plain fixture, so the colliders of QueryTest's SetUp are not in the scene.
TEST_F(PhysicsTest, ChildCollidersOfABodyAreFoundOneByOne) {
  SceneObject& root = Make("Root");
  root.GetTransform().SetPosition({0, 10, 0});
  auto& body = root.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  Box("Left", {-2, 10, 0}, {1, 1, 1}, 0, &root.GetTransform());
  Box("Right", {2, 10, 0}, {1, 1, 1}, 3, &root.GetTransform());
  RaycastHit hit;
  // The hit names the child that was struck, but its body is the one on the parent. The child's
  // top is at 10.5, hence 20 - 10.5 = 9.5.
  ASSERT_TRUE(Physics::Raycast({2, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->Name(), "Right");
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_EQ(Names(Physics::OverlapSphere({-2, 10, 0}, 0.6f)), (std::vector<std::string>{"Left"}));
  // Both children are within 3 m; the mask goes by each child's own layer and leaves only the one
  // on layer 3.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 10, 0}, 3.0f, LayerMask::Bit(3))), (std::vector<std::string>{"Right"}));
  EXPECT_EQ(scene->Find("Root/Left")->GetComponent<Collider>()->AttachedRigidbody(), &body);
}

// Hundreds of hits come out oldest first too, whether their serials lie close together (one
// building's pieces) or far apart (pieces made between many others).
TEST_F(QueryTest, OverlapSphereOrdersHundredsOfHitsByAge) {
  for (const bool farApart : {false, true}) {
    SCOPED_TRACE(farApart ? "serials far apart" : "serials close together");
    const float z = farApart ? 400.0f : 300.0f;  // clear of the fixture's colliders
    std::vector<std::string> made;
    for (int i = 0; i < 200; ++i) {
      // Placed in a scrambled order, so that the broadphase's order is not the age order.
      const int cell = (i * 37) % 200;
      std::string name = farApart ? "Q" : "P";
      name += std::to_string(i);
      // 37 and 200 share no factor, so each box gets a cell of its own in a grid of 10 columns and
      // 20 rows. Box 1 goes to cell 37: column 7, row 3, at x = 3.5, y = 1.5.
      Box(name, {static_cast<float>(cell % 10) * 0.5f, static_cast<float>(cell / 10) * 0.5f, z}, {0.4f, 0.4f, 0.4f});
      made.push_back(name);
      if (farApart)
        for (int k = 0; k < 10; ++k) Box("Filler", {500.0f + static_cast<float>(i), static_cast<float>(k), 0}, {0.4f, 0.4f, 0.4f});
    }
    // The sphere sits at the middle of the grid, whose outermost box centres are about 5.3 m away,
    // so a radius of 8 takes in all 200. The fillers at x = 500 and beyond stay out of reach.
    EXPECT_EQ(Names(Physics::OverlapSphere({2.25f, 4.75f, z}, 8.0f)), made);
  }
}

// Static and held boxes are mostly decided from their broadphase boxes; the answer must still be
// each shape's own. Boxes turned 45 degrees put their broadphase corners inside the sphere while
// the shape stays out (and the other way about near the surface), static and held, beside
// dynamic ones; a destroyed collider is never found and one made after it is.
TEST_F(QueryTest, OverlapSphereOnBoxesMatchesEachShapesNearestPoint) {
  const Vector3 centre{0, 0, 200};
  const float radius = 3.0f;
  std::vector<Collider*> made;
  int i = 0;
  for (float x = -5; x <= 5; x += 0.7f)
    for (float y = -5; y <= 5; y += 0.7f, ++i) {
      std::string name = "B";
      name += std::to_string(i);
      BoxCollider& box = Box(name, centre + Vector3(x, y, 0.3f), {0.6f, 0.6f, 0.6f});
      if (i % 2) box.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::normalize(Vector3(1, 1, 0))));
      if (i % 3 == 1) {
        Rigidbody& b = Body(box);
        b.SetIsKinematic(true);
      } else if (i % 3 == 2) {
        Body(box).SetUseGravity(false);
      }
      made.push_back(&box);
    }
  SceneObject& doomed = made[made.size() / 2]->GetSceneObject();
  Destroy(doomed);
  Steps(1);
  made.erase(made.begin() + static_cast<std::ptrdiff_t>(made.size() / 2));
  made.push_back(&Box("Late", centre + Vector3(0.2f, 0, 0), {0.5f, 0.5f, 0.5f}));
  std::vector<std::string> expected;
  int crossing = 0;
  for (Collider* c : made) {
    const float d = glm::length(c->ClosestPoint(centre) - centre);
    if (d <= radius) expected.push_back(c->Name());
    const Bounds b = c->Bounds();
    const Vector3 q = glm::clamp(centre, b.Min(), b.Max());
    if (glm::length(q - centre) <= radius && d > radius) ++crossing;  // the box reaches in, the shape does not
  }
  ASSERT_GT(crossing, 0);
  EXPECT_EQ(Names(Physics::OverlapSphere(centre, radius)), expected);
}

}  // namespace
