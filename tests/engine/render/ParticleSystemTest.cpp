/*
 * Exercises ParticleSystem without drawing anything, by reading particle counts, velocities,
 * positions and curve values. Some tests run whole engine frames of 1/60 s, where the time scale
 * matters; others call Emit and Simulate directly to control each step. Fixed seeds keep the
 * random draws repeatable. The time scale is static state, so tests that change it set it back to
 * 1 at the end.
 */
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class Particles : public testing_support::EngineTest {
 protected:
  // The object is already active when the component is added, so tests set their fields afterwards
  // and then call Play or Emit themselves.
  ParticleSystem& MakeSystem(const std::string& name = "Effect") {
    auto& ps = Make(name).AddComponent<ParticleSystem>();
    ps.seed = 7;
    return ps;
  }
};

}  // namespace

// A burst's particles appear at once and are all gone (with their object) after the longest
// lifetime in game time: at half speed that takes twice as many frames. A burst timed after the
// end of the duration never fires.
TEST_F(Particles, BurstCountAndLifetimeInGameTime) {
  Time::SetTimeScale(0.5f);
  SceneObject& obj = Make("Burst");
  // Kept inactive while the fields are set, so that activation starts the system with these values
  // and fires the burst at 0 inside SetActive.
  obj.SetActive(false);
  auto& ps = obj.AddComponent<ParticleSystem>();
  ps.seed = 3;
  ps.rate = 0;
  ps.duration = 0.1f;
  ps.bursts = {{0, 40}, {0.2f, 10}};
  ps.lifetimeMin = 0.5f;
  ps.lifetimeMax = 1.0f;
  // Turns false once the object is gone. ps is a plain reference into that object, so after the
  // removal only ref may be read.
  Ref<SceneObject> ref(&obj);
  obj.SetActive(true);
  EXPECT_EQ(ps.ParticleCount(), 40);  // the burst at 0 is there before the first frame
  float longest = 0;
  for (const auto& p : ps.Particles()) longest = std::max(longest, p.lifetime);
  EXPECT_LE(longest, 1.0f);
  EXPECT_GT(longest, 0.8f);
  // With a longest lifetime of 0.9 s this is 108 frames: after 106 a particle is still alive, and
  // 3 more pass the end.
  const int frames = static_cast<int>(std::ceil(longest * 120.0f));  // 1/120 s of game time each
  Frames(frames - 2);
  EXPECT_TRUE(ref);
  EXPECT_GT(ps.ParticleCount(), 0);
  EXPECT_LE(ps.ParticleCount(), 40);
  Frames(3);
  EXPECT_FALSE(ref) << "the finished system removes its object";
  Time::SetTimeScale(1);
}

TEST_F(Particles, RateEmitsOverTheDurationAndRespectsTheCap) {
  auto& ps = MakeSystem();
  ps.rate = 60;  // one a frame
  ps.duration = 1.0f;
  // Five seconds outlasts the 90 frames (1.5 s), so no particle dies and the count is everything
  // emitted: 60 a second for 1 s.
  ps.lifetimeMin = ps.lifetimeMax = 5.0f;
  ps.removeWhenDone = false;
  ps.Play();
  Frames(90);
  EXPECT_EQ(ps.ParticleCount(), 60);
  EXPECT_FALSE(ps.IsPlaying());

  auto& capped = MakeSystem("Capped");
  capped.rate = 0;
  capped.maxParticles = 25;
  // Emit adds particles without Play, but stops at maxParticles: 100 asked for, 25 kept.
  capped.Emit(100);
  EXPECT_EQ(capped.ParticleCount(), 25);

  auto& loop = MakeSystem("Loop");
  loop.rate = 30;
  loop.duration = 0.5f;
  loop.looping = true;
  loop.lifetimeMin = loop.lifetimeMax = 0.25f;
  loop.Play();
  // Two seconds, or four durations of 0.5 s, so emission must have restarted for particles to be
  // left. The expected count is 7.5, hence the tolerance.
  Frames(120);
  EXPECT_TRUE(loop.IsPlaying());
  EXPECT_NEAR(loop.ParticleCount(), 30 * 0.25, 1.5);  // steady state: rate x lifetime
}

TEST_F(Particles, RealTimeSystemsRunWhileGameTimeStands) {
  Time::SetTimeScale(0);
  auto& game = MakeSystem("Game");
  auto& real = MakeSystem("Real");
  real.realTime = true;
  for (ParticleSystem* ps : {&game, &real}) {
    ps->rate = 60;
    ps->removeWhenDone = false;
    ps->Play();
  }
  // Half a second of real time at 60 a second gives 30 particles, while game time advances by 0.
  Frames(30);
  EXPECT_EQ(game.ParticleCount(), 0);
  EXPECT_NEAR(real.ParticleCount(), 30, 1);
  Time::SetTimeScale(1);
}

// Start directions: within the cone about the object's forward axis, or all round for a sphere;
// then gravity and drag move them.
TEST_F(Particles, StartVelocityShapesGravityAndDrag) {
  auto& cone = MakeSystem("Cone");
  cone.GetTransform().SetEulerAngles({-90, 0, 0});  // forward turned up
  cone.coneAngle = 20;
  cone.speedMin = cone.speedMax = 3;
  cone.Emit(300);
  const Vector3 axis = cone.GetTransform().Forward();
  EXPECT_NEAR(axis.y, 1.0f, 1e-4f);
  float widest = 0;
  for (const auto& p : cone.Particles()) {
    EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
    // Rounding can push the dot product just past 1, where acos returns NaN; the clamp prevents
    // that.
    widest = std::max(widest, std::acos(std::clamp(glm::dot(math::Normalized(p.velocity), axis), -1.0f, 1.0f)) * Rad2Deg);
  }
  EXPECT_LE(widest, 20.01f);
  // Guards against a cone that is too narrow: of 300 directions at least one must come near the 20
  // degree limit.
  EXPECT_GT(widest, 15.0f);

  auto& sphere = MakeSystem("Sphere");
  sphere.shape = ParticleShape::Sphere;
  sphere.Emit(300);
  int down = 0;
  for (const auto& p : sphere.Particles()) down += p.velocity.y < 0 ? 1 : 0;
  // Directions spread evenly over a sphere point down about half the time, so around 150 of 300.
  EXPECT_GT(down, 100);
  EXPECT_LT(down, 200);

  auto& fall = MakeSystem("Fall");
  fall.speedMin = fall.speedMax = 0;
  fall.lifetimeMin = fall.lifetimeMax = 10;
  fall.gravity = {0, -10, 0};
  fall.Emit(1);
  // Velocity is updated before position, so the steps move it by 0.1, 0.2 up to 1.0, which adds up
  // to 5.5. Moving first would give 4.5.
  for (int i = 0; i < 10; ++i) fall.Simulate(0.1f);
  EXPECT_NEAR(fall.Particles()[0].velocity.y, -10.0f, 1e-3f);
  EXPECT_NEAR(fall.Particles()[0].position.y, -5.5f, 1e-3f);  // semi-implicit steps

  auto& slow = MakeSystem("Drag");
  slow.GetTransform().SetEulerAngles({0, 0, 0});
  slow.coneAngle = 0;
  slow.speedMin = slow.speedMax = 4;
  slow.lifetimeMin = slow.lifetimeMax = 10;
  slow.drag = 2;
  slow.Emit(1);
  // Drag decays speed exponentially, by exp(-drag x time): 2 x 0.5 gives exp(-1), so 4 falls to
  // about 1.47 even in a single step.
  slow.Simulate(0.5f);
  EXPECT_NEAR(glm::length(slow.Particles()[0].velocity), 4 * std::exp(-1.0f), 1e-3f);
}

TEST_F(Particles, SizeAndColourOverLife) {
  auto& ps = MakeSystem();
  ps.startColor = Color(1, 0.5f, 0, 1);
  ps.endColor = Color(0.2f, 0.2f, 0.2f, 0);
  ps.endSize = 3;
  // Colours blend linearly, alpha included: halfway, red is (1 + 0.2) / 2 = 0.6.
  const Color mid = ps.ColorAt(0.5f);
  EXPECT_NEAR(mid.r, 0.6f, 1e-5f);
  EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
  EXPECT_NEAR(ps.SizeAt(0), 1.0f, 1e-6f);
  EXPECT_NEAR(ps.SizeAt(1), 3.0f, 1e-6f);
  EXPECT_NEAR(ps.SizeAt(7), 3.0f, 1e-6f);  // clamped
}

TEST_F(Particles, ReadFromASceneFile) {
  const char* text = R"({"objects": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "fields": {
      "rate": 0, "bursts": [{"time": 0, "count": 12}, {"time": 0.5, "count": 3}], "blend": 1, "shape": 1,
      "gravity": [0, 2, 0], "endColor": [0.1, 0.1, 0.1, 0], "looping": false, "seed": 5}}]}]})";
  auto read = SceneFiles::ReadScene(*engine, text, "Smoke", -1, "smoke.json");
  SceneObject* smoke = read->Find("Smoke");
  ASSERT_NE(smoke, nullptr);
  auto* ps = smoke->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->blend, ParticleBlend::Additive);
  EXPECT_EQ(ps->shape, ParticleShape::Sphere);
  ASSERT_EQ(ps->bursts.size(), 2u);
  EXPECT_EQ(ps->bursts[1].count, 3);
  EXPECT_NEAR(ps->gravity.y, 2.0f, 1e-6f);
  EXPECT_NEAR(ps->endColor.a, 0.0f, 1e-6f);
  EXPECT_EQ(ps->seed, 5);
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 12);
  // Thirty steps reach 0.5 s, the second burst's time, so 12 + 3 = 15. This also needs the first
  // twelve to be still alive, which rests on the default lifetime, as the file sets none.
  for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60.0f);
  EXPECT_EQ(ps->ParticleCount(), 15);
}
