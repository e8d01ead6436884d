// The trajectory line and the impact search against real colliders.

#include "AimingFixture.h"

using namespace aiming_test;

namespace {

class TrajectoryTest : public AimingTest {
 protected:
  // The force that gives a 45-degree shot from h = 0 the reach r (r = v² / |g|).
  static float ForceFor(float r) { return std::sqrt(r * 9.81f); }
  engine::SceneObject& Wall(engine::Vector3 at, engine::Vector3 size) {
    engine::SceneObject& o = Make("Wall");
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
  }
  std::vector<engine::Vector3> Points() const { return line->Positions(); }
};

}  // namespace

TEST_F(TrajectoryTest, PointCountsFollowTheReach) {
  Build();
  Frames(1);
  const struct {
    float reach;
    int points;
  } cases[] = {{57.3f, 7}, {60.5f, 8}, {9.5f, 2}, {10.5f, 3}, {123.4f, 14}};
  for (const auto& c : cases) {
    SetField(*cannon, "_force", ForceFor(c.reach));
    cannon->SetAngleY(0);  // a settings change rebuilds
    const float r = cannon->GetReachableDistance();
    ASSERT_NEAR(r, c.reach, 0.01f);
    const auto p = Points();
    EXPECT_EQ(static_cast<int>(p.size()), c.points) << c.reach;
    EXPECT_EQ(p.front(), cannon->ShootPoint()->Position());
    for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) EXPECT_NEAR(p[i].z, 10.0f * i, 1e-4f);
    EXPECT_NEAR(p.back().z, r, 1e-3f);
    EXPECT_NEAR(p.back().y, 0.0f, 1e-3f);
    EXPECT_EQ(trajectory->ImpactPoint(), p.back()) << "nothing in the way: the end of the curve";
  }
  // A reach that is not a number (no force) gives no points between, and no crash.
  SetField(*cannon, "_force", 0.0f);
  cannon->SetAngleY(0);
  EXPECT_EQ(Points().size(), 2u);
}

TEST_F(TrajectoryTest, ReachOfExactlySixtyEndsWithTwoEqualPoints) {
  // 45 degrees, h = 0, g = -15, v = 30: R = 900 / 15 = 60 exactly in float arithmetic.
  engine::Physics::SetGravity({0, -15, 0});
  data.force = 30.0f;
  Build();
  Frames(1);
  if (cannon->GetReachableDistance() != 60.0f) GTEST_SKIP() << "the float reach is not exactly 60 here";
  const auto p = Points();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[6], p[7]);
}

TEST_F(TrajectoryTest, TurnedPointsRunAlongWorldXAtNinetyDegrees) {
  data.force = ForceFor(57.3f);
  data.rotationValue = 0.0f;
  data.leftMax = 120.0f;
  Build();
  Frames(1);
  // Muzzle off the pivot: the preview turns the muzzle's own offset again, as laid down.
  cannon->ShootPoint()->SetLocalPosition({0.5f, 0.0f, 1.0f});
  cannon->SetAngleY(90.0f);
  const engine::Vector3 q = cannon->RotatedTranform()->Position();
  const engine::Vector3 s = cannon->ShootPoint()->Position();
  const auto p = Points();
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0], s) << "point 0 is the muzzle itself";
  for (int i = 1; i <= 5; ++i) {
    const float x = 10.0f * i;
    EXPECT_NEAR(p[i].x, q.x + (s.z - q.z) + x, 1e-3f);
    EXPECT_NEAR(p[i].y, cannon->GetTrajectoryYByX(x), 1e-3f);
    EXPECT_NEAR(p[i].z, q.z - (s.x - q.x), 1e-3f);
  }
}

TEST_F(TrajectoryTest, OnlyTheSecondHalfIsSearchedAndTheNearerObstacleWins) {
  data.force = ForceFor(57.3f);  // 7 points at z 0, 10 .. 50, 57.3: segments ending at 6, 5 and 4 are tested
  Build();
  Frames(1);
  const auto p = Points();
  ASSERT_EQ(p.size(), 7u);
  const engine::Vector3 end = p.back();

  // Walls across the first half only (segment 1-2, z 10..20, and segment 2-3, z 20..30, the one
  // ending at point n/2 = 3) change nothing.
  Wall({0, p[1].y, 15}, {4, 40, 1});
  Wall({0, 0, 25}, {4, 80, 1});
  cannon->SetAngleY(0);  // a settings change rebuilds
  EXPECT_EQ(trajectory->ImpactPoint(), end);

  // A wall on segment 3-4 (z 30..40) is hit: the segment ending at point 4 is tested.
  Wall({0, 0, 35}, {4, 80, 1});
  cannon->SetAngleY(0);
  EXPECT_NEAR(trajectory->ImpactPoint().z, 34.5f, 1e-3f);

  // A second wall further along (z 45) does not win over the nearer one.
  Wall({0, 0, 45}, {4, 80, 1});
  cannon->SetAngleY(0);
  EXPECT_NEAR(trajectory->ImpactPoint().z, 34.5f, 1e-3f);

  // Turn away: the walls are no longer on the curve.
  cannon->SetAngleY(10);
  EXPECT_NEAR(glm::length(trajectory->ImpactPoint() - Points().back()), 0.0f, 1e-4f);

  // A trigger on the curve is hit only while queries hit triggers, and layer 2 never is.
  cannon->SetAngleY(-10);
  engine::SceneObject& t = Wall({0, 0, 0}, {4, 80, 1});
  const engine::Vector3 mid = (Points()[4] + Points()[5]) * 0.5f;
  t.GetTransform().SetPosition(mid);
  t.GetTransform().SetRotation(cannon->RotatedTranform()->Rotation());
  t.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  cannon->SetAngleY(-10);
  const float hitZ = trajectory->ImpactPoint().z;
  EXPECT_LT(hitZ, Points()[5].z);
  engine::Physics::SetQueriesHitTriggers(false);
  cannon->SetAngleY(-10);
  EXPECT_EQ(trajectory->ImpactPoint(), Points().back());
  engine::Physics::SetQueriesHitTriggers(true);
  t.SetLayer(2);
  cannon->SetAngleY(-10);
  EXPECT_EQ(trajectory->ImpactPoint(), Points().back());
}

TEST_F(TrajectoryTest, LineShowsWhileLoadedAndIsRebuiltOnlyOnChanges) {
  Build();
  std::vector<engine::Vector3> screen;
  trajectory->onPositionChange.Add([&](engine::Vector3 p) { screen.push_back(p); });
  Frames(2);
  EXPECT_FALSE(line->Enabled()) << "hidden until the first load";
  // The first frame's rebuild and the two wheel reports of Initialize.
  Frames(90);
  EXPECT_TRUE(line->Enabled());
  const std::size_t rebuilds = screen.size();
  cannon->Shoot();
  Frames(1);
  EXPECT_FALSE(line->Enabled()) << "hidden from the shot";
  Frames(60);
  EXPECT_EQ(screen.size(), rebuilds) << "a shot and a flight rebuild nothing";
  Frames(40);
  EXPECT_TRUE(line->Enabled()) << "shown again at the next load";
  const engine::Vector3 s = camera->WorldToScreenPoint(trajectory->ImpactPoint());
  EXPECT_EQ(screen.back(), s);
}
