// The cannon: reload timing in game time, the angles, the flight formulas, firing.

#include "AimingFixture.h"
#include "engine/core/Time.h"

using namespace aiming_test;

namespace {

class CannonTest : public AimingTest {
 protected:
  // Game times (seconds since the cannon's first frame) of the cannon's events.
  void Watch() {
    cannon->onStartLoading.Add([this] { starts.push_back(engine->GetTime().time - firstFrame); });
    cannon->onLoaded.Add([this] { loads.push_back(engine->GetTime().time - firstFrame); });
  }
  std::vector<double> starts, loads;
  double firstFrame = 0;
};

}  // namespace

TEST_F(CannonTest, ReloadsHalfASecondAndThenOneMoreAfterTheStartAndEveryShot) {
  Build();
  Watch();
  Frames(1);
  firstFrame = engine->GetTime().time;
  Frames(120);  // 2 s
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(loads.size(), 1u);
  // Frames last 1/60 s: the waits end in the first frame at or past their deadline.
  EXPECT_NEAR(starts[0], 0.5, 1.0 / 60 + 1e-6);
  EXPECT_GE(starts[0], 0.5 - 1e-6);
  EXPECT_NEAR(loads[0], 1.5, 2.0 / 60 + 1e-6);
  EXPECT_GE(loads[0], 1.5 - 1e-6);

  const double shot = engine->GetTime().time - firstFrame;
  cannon->Shoot();
  Frames(120);
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_NEAR(starts[1] - shot, 0.5, 2.0 / 60);
  EXPECT_NEAR(loads[1] - shot, 1.5, 3.0 / 60);

  // A time scale of one half doubles the real wait: game time is what counts.
  engine::Time::SetTimeScale(0.5f);
  const double before = engine->GetTime().time - firstFrame;
  cannon->Reload();
  Frames(58);
  EXPECT_EQ(starts.size(), 2u) << "0.5 s of game time takes 60 frames at half speed";
  Frames(3);
  EXPECT_EQ(starts.size(), 3u);
  EXPECT_GE(starts[2] - before, 0.5 - 1e-6);
}

TEST_F(CannonTest, AnglesGoIntoTheTransforms) {
  Build();
  Frames(1);
  int changes = 0;
  cannon->onSettingsChanged.Add([&] { ++changes; });
  engine::Transform& barrel = *cannon->CannonTransform();
  barrel.SetLocalEulerAngles({5, 30, 7});
  cannon->SetAngleX(-10);
  EXPECT_NEAR(barrel.LocalEulerAngles().x, 10, 1e-3);
  EXPECT_NEAR(barrel.LocalEulerAngles().y, 30, 1e-3);
  EXPECT_NEAR(barrel.LocalEulerAngles().z, 0, 1e-3);
  EXPECT_EQ(changes, 1);
  // The barrel then points 10 degrees above the horizontal.
  EXPECT_NEAR(std::asin(barrel.Forward().y) * 57.29578f, 10.0f, 1e-3f);

  engine::Transform& turning = *cannon->RotatedTranform();
  turning.SetEulerAngles({4, 0, 0});
  cannon->SetAngleY(12);
  EXPECT_NEAR(turning.EulerAngles().x, 4, 1e-3);
  EXPECT_NEAR(turning.EulerAngles().y, 12, 1e-3);
  EXPECT_EQ(changes, 2);

  // The barrel's world y angle read as a turn in (-180, 180].
  barrel.SetLocalEulerAngles({0, 0, 0});
  for (const auto& [y, expected] : std::vector<std::pair<float, float>>{{350, -10}, {180, 180}, {12, 12}, {190, -170}}) {
    turning.SetEulerAngles({0, y, 0});
    EXPECT_NEAR(cannon->GetYRotation(), expected, 1e-3) << y;
  }
}

TEST_F(CannonTest, FlightFormulas) {
  data.force = 20.0f;
  data.distanceValue = -45.0f;
  Build();
  Frames(1);
  ASSERT_FLOAT_EQ(engine::Physics::Gravity().y, -9.81f);
  const float r = cannon->GetReachableDistance();
  EXPECT_NEAR(r, 400.0f / 9.81f, 1e-3f);
  EXPECT_NEAR(cannon->GetTrajectoryYByX(r), 0.0f, 1e-4f);
  EXPECT_NEAR(cannon->GetTrajectoryYByX(0), 0.0f, 1e-6f);
  EXPECT_NEAR(cannon->GetTrajectoryYByX(r / 2), r / 4, 1e-3f) << "the apex of a 45-degree shot is a quarter of its reach";

  // Launched from 5 m up the shot reaches further than on flat ground, and still ends at y = 0.
  cannon->GetTransform().SetPosition({0, 5, 0});
  const float high = cannon->GetReachableDistance();
  EXPECT_GT(high, r);
  EXPECT_NEAR(cannon->GetTrajectoryYByX(high), 0.0f, 1e-3f);
  EXPECT_NEAR(cannon->GetTrajectoryYByX(0), 5.0f, 1e-6f);

  // The flight itself: a shell fired along the barrel lands where the formula says.
  cannon->GetTransform().SetPosition({0, 0.2f, 0});
  const float reach = cannon->GetReachableDistance();
  cannon->Shoot();
  engine::SceneObject* shell = cannon->LastShell();
  ASSERT_NE(shell, nullptr);
  auto* body = shell->GetComponent<engine::Rigidbody>();
  EXPECT_NEAR(glm::length(body->Velocity()), 20.0f, 1e-3f) << "an impulse of _force on a body of mass 1";
  engine::Vector3 prev = shell->GetTransform().Position();
  for (int i = 0; i < 600 && shell->GetTransform().Position().y > 0.0f; ++i) {
    prev = shell->GetTransform().Position();
    Frames(1);
  }
  const engine::Vector3 now = shell->GetTransform().Position();
  const float t = prev.y / (prev.y - now.y);
  const float landed = prev.z + (now.z - prev.z) * t;
  EXPECT_NEAR(landed, reach, 0.5f) << "the fixed-step flight ends near the predicted reach";

  // The impulse is _force whatever the shell weighs: a 2 kg shell leaves at half the speed.
  const engine::Prefab heavy = MakeShell(2.0f);
  SetField(*cannon, "_projectile", heavy);
  cannon->Shoot();
  EXPECT_NEAR(glm::length(cannon->LastShell()->GetComponent<engine::Rigidbody>()->Velocity()), 10.0f, 1e-3f);
}

TEST_F(CannonTest, SpaceFiresEvenWhileReloading) {
  Build();
  std::vector<Projectile*> shots;
  cannon->onShoot.Add([&](Projectile* p) { shots.push_back(p); });
  Frames(1);
  engine->GetInput().QueueKeyPress(engine::Key::Space);
  Frames(1);
  EXPECT_EQ(shots.size(), 1u) << "not loaded yet, fired all the same";
  EXPECT_EQ(shots[0], nullptr) << "the rig's shell has no Projectile";
  EXPECT_EQ(Pulses(engine::HapticKind::MediumImpact), 1);
  engine->GetInput().QueueKeyDown(engine::Key::Space);
  Frames(3);
  EXPECT_EQ(shots.size(), 2u) << "held down fires once";
  engine->GetInput().QueueKeyUp(engine::Key::Space);
  Frames(1);
}
