#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Reference values of the standard curves at 0, 0.25, 0.5, 0.75 and 1 (overshoot 1.70158,
// elastic amplitude 1.70158 with period 0.3, 0.45 for in-out).
struct EaseRow {
  Ease ease;
  std::array<float, 5> values;
};
const EaseRow kEaseTable[] = {
    {Ease::Linear, {0.000000f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
    {Ease::InSine, {0.000000f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
    {Ease::OutSine, {0.000000f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
    {Ease::InOutSine, {0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {Ease::InQuad, {0.000000f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
    {Ease::OutQuad, {0.000000f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
    {Ease::InOutQuad, {0.000000f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
    {Ease::InCubic, {0.000000f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
    {Ease::OutCubic, {0.000000f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
    {Ease::InOutCubic, {0.000000f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
    {Ease::InQuart, {0.000000f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
    {Ease::OutQuart, {0.000000f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
    {Ease::InOutQuart, {0.000000f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
    {Ease::InQuint, {0.000000f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
    {Ease::OutQuint, {0.000000f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
    {Ease::InOutQuint, {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {Ease::InExpo, {0.000000f, 0.005524f, 0.031250f, 0.176777f, 1.000000f}},
    {Ease::OutExpo, {0.000000f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
    {Ease::InOutExpo, {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {Ease::InCirc, {0.000000f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
    {Ease::OutCirc, {0.000000f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
    {Ease::InOutCirc, {0.000000f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
    {Ease::InElastic, {0.000000f, -0.005524f, -0.052884f, -0.122379f, 1.000000f}},
    {Ease::OutElastic, {0.000000f, 0.700844f, 0.978366f, 1.005524f, 1.000000f}},
    {Ease::InOutElastic, {0.000000f, 0.025797f, 0.500000f, 1.001858f, 1.000000f}},
    {Ease::InBack, {0.000000f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
    {Ease::OutBack, {0.000000f, 0.817410f, 1.087697f, 1.064137f, 1.000000f}},
    {Ease::InOutBack, {0.000000f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
    {Ease::InBounce, {0.000000f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
    {Ease::OutBounce, {0.000000f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
    {Ease::InOutBounce, {0.000000f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
    // Flash curves with the default settings: two half blinks, out to the end value and back.
    {Ease::Flash, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
    {Ease::InFlash, {0.0f, 0.25f, 1.0f, 0.75f, 0.0f}},
    {Ease::OutFlash, {0.0f, 0.75f, 1.0f, 0.25f, 0.0f}},
    {Ease::InOutFlash, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
};

TEST(Ease, EveryCurveMatchesItsFormulaAtQuarterPoints) {
  const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  int codes = 0;
  for (const EaseRow& row : kEaseTable) {
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(Evaluate(row.ease, ts[i]), row.values[static_cast<std::size_t>(i)], 2e-5f)
          << EaseName(row.ease) << " at " << ts[i];
    ++codes;
  }
  EXPECT_EQ(codes, kEaseCount - 1);  // every code but Unset has a row
  // Unset falls back to the package default, OutQuad.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Unset, 0.25f), 0.4375f);
  EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(2), 0.5f), Evaluate(Ease::InSine, 0.5f));
  EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(31), 0.25f), 0.1171875f);
}

TEST(Ease, OvershootAndPeriodShapeTheCurves) {
  // Back with no overshoot is a plain cubic.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  // Three half blinks end on the end value; a fading flash loses strength on later blinks.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 3.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, 3.0f, 0.5f), 1.0f - 0.5f * 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 6.0f, 3.0f, -0.5f), 0.5f * (1.0f - 0.5f * 2.0f / 3.0f), 1e-5f);
  // A longer elastic period swings fewer times: the value differs from the default shape.
  EXPECT_GT(std::abs(Evaluate(Ease::OutElastic, 0.25f, 1.0f, 1.0f) - Evaluate(Ease::OutElastic, 0.25f)), 0.05f);
}

// A float property with a counter of writes.
struct Prop {
  float value = 0;
  int writes = 0;
  std::shared_ptr<ValueTween<float>> To(float end, float duration, const Object* target = nullptr) {
    return Tweens::To<float>([this] { return value; },
                             [this](const float& v) {
                               value = v;
                               ++writes;
                             },
                             end, duration, target);
  }
};

class TweenTest : public testing_support::EngineTest {};

TEST_F(TweenTest, LoopModesOverThreeLoops) {
  struct Case {
    LoopType type;
    float at1_25, at2_5, end;
  };
  // 0 -> 1 in 1 s, linear, three loops.
  const Case cases[] = {
      {LoopType::Restart, 0.25f, 0.5f, 1.0f},
      {LoopType::Yoyo, 0.75f, 0.5f, 1.0f},
      {LoopType::Incremental, 1.25f, 2.5f, 3.0f},
  };
  for (const Case& c : cases) {
    Prop p;
    int steps = 0, completes = 0;
    auto t = p.To(1.0f, 1.0f);
    t->SetEase(Ease::Linear).SetLoops(3, c.type);
    t->OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    t->Advance(1.25f);
    EXPECT_NEAR(p.value, c.at1_25, 1e-5f) << static_cast<int>(c.type);
    EXPECT_EQ(t->CompletedLoops(), 1);
    t->Advance(1.25f);
    EXPECT_NEAR(p.value, c.at2_5, 1e-5f) << static_cast<int>(c.type);
    t->Advance(0.75f);
    EXPECT_NEAR(p.value, c.end, 1e-5f) << static_cast<int>(c.type);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
  }
  // A yoyo with an even count ends back on the start; its backward loops mirror the curve.
  Prop p;
  auto t = p.To(1.0f, 1.0f);
  t->SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
  t->Advance(1.25f);
  EXPECT_NEAR(p.value, 0.9375f, 1e-5f);  // OutQuad(0.75) on the way back
  t->Advance(1.0f);
  EXPECT_NEAR(p.value, 0.0f, 1e-6f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  Prop p;
  bool completed = false;
  auto t = p.To(2.0f, 0.5f);
  t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental).OnComplete([&] { completed = true; });
  t->Advance(10.25f);
  EXPECT_NEAR(p.value, 41.0f, 1e-3f);  // 20.5 loops of +2
  EXPECT_TRUE(t->IsPlaying());
  t->Complete();  // ignored for an endless tween
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t->IsActive());

  // An endless tween of zero length rests on its end value instead of spinning.
  Prop q;
  auto z = q.To(3.0f, 0.0f);
  z->SetLoops(-1);
  z->Advance(0.1f);
  EXPECT_FLOAT_EQ(q.value, 3.0f);
  EXPECT_TRUE(z->IsActive());
}

TEST_F(TweenTest, DelayThenRunFromTheValueFoundWhenTheDelayEnds) {
  Prop p;
  p.value = 5;
  bool started = false;
  auto t = p.To(10.0f, 1.0f);
  t->SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  t->Advance(0.25f);
  EXPECT_EQ(p.writes, 0);
  EXPECT_FALSE(started);
  EXPECT_TRUE(t->IsPlaying());  // waiting counts as playing
  p.value = 6;                   // changed during the delay: the run starts from here
  t->Advance(0.5f);              // 0.25 s into the run
  EXPECT_TRUE(started);
  EXPECT_NEAR(p.value, 7.0f, 1e-5f);
  t->Advance(0.75f);
  EXPECT_FLOAT_EQ(p.value, 10.0f);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, IgnoringTheTimeScaleAdvancesAtTimeScaleZero) {
  Prop scaled, real;
  scaled.To(1.0f, 1.0f)->SetEase(Ease::Linear);
  auto r = real.To(1.0f, 1.0f);
  r->SetEase(Ease::Linear).SetIgnoreTimeScale();
  Time::SetTimeScale(0.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(scaled.value, 0.0f);
  EXPECT_NEAR(real.value, 0.5f, 1e-3f);
  Frames(31);
  EXPECT_FLOAT_EQ(real.value, 1.0f);
  EXPECT_FALSE(r->IsActive());
  Time::SetTimeScale(0.5f);  // the scaled one now runs at half speed
  Frames(60);
  EXPECT_NEAR(scaled.value, 0.5f, 1e-3f);
}

TEST_F(TweenTest, PauseRewindAndKill) {
  Prop p;
  bool completed = false;
  auto t = p.To(1.0f, 1.0f);
  t->SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { completed = true; });
  t->Advance(1.0f);  // delay, then half the run
  EXPECT_NEAR(p.value, 0.5f, 1e-5f);

  t->Pause();
  EXPECT_FALSE(t->IsPlaying());
  t->Advance(1.0f);
  EXPECT_NEAR(p.value, 0.5f, 1e-5f);
  t->Play();
  t->Advance(0.25f);
  EXPECT_NEAR(p.value, 0.75f, 1e-5f);

  // Rewind: back at the start value, paused, and the delay comes again.
  t->Rewind();
  EXPECT_FLOAT_EQ(p.value, 0.0f);
  EXPECT_FALSE(t->IsPlaying());
  EXPECT_TRUE(t->IsActive());
  t->Advance(1.0f);
  EXPECT_FLOAT_EQ(p.value, 0.0f);
  t->Play();
  t->Advance(0.5f);
  EXPECT_FLOAT_EQ(p.value, 0.0f);  // still in the delay
  t->Advance(0.25f);
  EXPECT_NEAR(p.value, 0.25f, 1e-5f);

  // Kill: the value stays, no completion, nothing moves afterwards.
  t->Kill();
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  t->Advance(5.0f);
  t->Rewind();
  EXPECT_NEAR(p.value, 0.25f, 1e-5f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t->IsComplete());

  // Kill with completion jumps to the end first.
  Prop q;
  bool done = false;
  auto u = q.To(4.0f, 1.0f);
  u->OnComplete([&] { done = true; });
  u->Kill(true);
  EXPECT_FLOAT_EQ(q.value, 4.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, RewindBeforeTheStartLeavesThePropertyAlone) {
  Prop p;
  p.value = 3;
  auto t = p.To(1.0f, 1.0f);
  t->SetDelay(1.0f);
  t->Advance(0.5f);
  t->Rewind();
  EXPECT_EQ(p.writes, 0);
  t->Restart();
  t->Advance(0.9f);  // the full delay again
  EXPECT_EQ(p.writes, 0);
  EXPECT_TRUE(t->IsPlaying());
}

// A colour on a component, the way renderers and interface images carry one.
class Tint : public Component, public Colored {
 public:
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override {
    color = c;
    ++writes;
  }
  Color color = Color::White();
  int writes = 0;
};

TEST_F(TweenTest, FrameLoopRunsTweensAndDropsThoseOfDestroyedTargets) {
  SceneObject& o = Make("Mover");
  auto move = Tweens::Move(o.GetTransform(), {6, 0, 0}, 1.0f);
  move->SetEase(Ease::Linear);
  Tint& tint = o.AddComponent<Tint>();
  Tweens::Fade(tint, 0.0f, 2.0f)->SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(o.GetTransform().Position().x, 3.0f, 0.01f);
  EXPECT_NEAR(tint.color.a, 0.75f, 0.01f);
  EXPECT_FLOAT_EQ(tint.color.r, 1.0f);  // fading keeps red, green and blue

  // A setter tween bounded by the object: once the object is gone it is never called again.
  Prop p;
  p.To(1.0f, 10.0f, &o);
  Frames(1);
  EXPECT_EQ(p.writes, 1);
  Destroy(o);  // freed at the end of the frame, but gone for its tweens at once
  Frames(1);
  EXPECT_EQ(p.writes, 1);
  Frames(5);
  EXPECT_EQ(p.writes, 1);
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(move->IsComplete());
  EXPECT_EQ(Tweens::Current().ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  Prop a, b;
  std::shared_ptr<ValueTween<float>> next;
  auto t = a.To(1.0f, 0.5f);
  t->OnComplete([&] {
    next = b.To(2.0f, 0.5f);
    t->Kill();  // killing itself after completing is harmless
  });
  Frames(31);
  ASSERT_TRUE(next);
  EXPECT_FLOAT_EQ(a.value, 1.0f);
  Frames(31);
  EXPECT_FLOAT_EQ(b.value, 2.0f);
  EXPECT_FALSE(next->IsActive());
}

TEST_F(TweenTest, PathThroughThreePointsEndsOnTheLast) {
  const std::vector<Vector3> waypoints = {{2, 0, 0}, {2, 2, 0}, {4, 2, 0}};
  for (PathType type : {PathType::Linear, PathType::CatmullRom, PathType::CubicBezier}) {
    SceneObject& o = Make("Walker");
    auto t = Tweens::Path(o.GetTransform(), waypoints, 1.0f, type);
    t->SetEase(Ease::Linear);
    t->Advance(0.5f);
    if (type == PathType::Linear) {
      // constant speed: half of the length of 6 is 3 along, one unit up the second leg
      EXPECT_NEAR(glm::distance(o.GetTransform().Position(), Vector3(2, 1, 0)), 0.0f, 1e-4f);
    }
    t->Advance(0.5f);
    EXPECT_NEAR(glm::distance(o.GetTransform().Position(), Vector3(4, 2, 0)), 0.0f, 1e-5f)
        << static_cast<int>(type);
    EXPECT_FALSE(t->IsActive());
    const auto samples = t->Path().Sampled();
    EXPECT_EQ(t->Path().Points().front(), Vector3(0, 0, 0));  // starts where the walker stood
    if (type != PathType::CubicBezier) {
      EXPECT_EQ(samples.size(), 3u * 10u + 1u);  // ten points a segment
      // both curves through every waypoint
      float nearest = 1e9f;
      for (const Vector3& s : samples) nearest = std::min(nearest, glm::distance(s, waypoints[1]));
      EXPECT_LT(nearest, 1e-5f);
    } else {
      EXPECT_EQ(t->Path().SegmentCount(), 1);  // the first two waypoints are the handles
    }
    engine->DestroyImmediate(o);
  }
}

TEST_F(TweenTest, PathOrientationModes) {
  struct Case {
    PathMode mode;
    Vector3 forward, right;
  };
  // Moving along +x and upward (1, 1, 0) halfway between two points.
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {PathMode::Ignore, {0, 0, 1}, {1, 0, 0}},
      {PathMode::Full3D, {h, h, 0}, {0, 0, -1}},
      {PathMode::TopDown2D, {1, 0, 0}, {0, 0, -1}},
      {PathMode::Sidescroller2D, {0, 0, 1}, {h, h, 0}},
  };
  for (const Case& c : cases) {
    SceneObject& o = Make("Flyer");
    auto t = Tweens::Path(o.GetTransform(), {{1, 1, 0}, {2, 2, 0}}, 1.0f, PathType::Linear, c.mode);
    t->SetEase(Ease::Linear);
    t->Advance(0.25f);
    const Transform& tr = o.GetTransform();
    EXPECT_NEAR(glm::distance(tr.Forward(), c.forward), 0.0f, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(glm::distance(tr.Right(), c.right), 0.0f, 1e-4f) << static_cast<int>(c.mode);
    engine->DestroyImmediate(o);
  }
}

TEST_F(TweenTest, RotateModes) {
  // Starting at 350 degrees about y toward 10: the fast way crosses 0, the full difference
  // turns back through 180.
  struct Case {
    RotateMode mode;
    float halfwayY;
  };
  for (const Case& c : {Case{RotateMode::Fast, 0.0f}, Case{RotateMode::FastBeyond360, 180.0f}}) {
    SceneObject& o = Make("Turner");
    o.GetTransform().SetLocalEulerAngles({0, 350, 0});
    auto t = Tweens::LocalRotate(o.GetTransform(), {0, 10, 0}, 1.0f, c.mode);
    t->SetEase(Ease::Linear);
    t->Advance(0.5f);
    const float y = math::WrapAngle(o.GetTransform().LocalEulerAngles().y + 0.5f) - 0.5f;
    EXPECT_NEAR(y, c.halfwayY, 0.05f) << static_cast<int>(c.mode);
    t->Advance(0.5f);
    EXPECT_NEAR(o.GetTransform().LocalEulerAngles().y, 10.0f, 0.05f);
    engine->DestroyImmediate(o);
  }
  // Beyond 360: two whole turns pass through every angle on the way.
  {
    SceneObject& o = Make("Spinner");
    auto t = Tweens::LocalRotate(o.GetTransform(), {0, 720, 0}, 1.0f, RotateMode::FastBeyond360);
    t->SetEase(Ease::Linear);
    t->Advance(0.375f);  // 270 degrees
    EXPECT_NEAR(o.GetTransform().LocalEulerAngles().y, 270.0f, 0.05f);
    engine->DestroyImmediate(o);
  }
  // Added rotations compose with the start about the world axes or the object's own axes.
  const Quaternion tilt = math::Euler(90, 0, 0);
  for (RotateMode mode : {RotateMode::WorldAxisAdd, RotateMode::LocalAxisAdd}) {
    SceneObject& o = Make("Adder");
    o.GetTransform().SetRotation(tilt);
    auto t = Tweens::Rotate(o.GetTransform(), {0, 90, 0}, 1.0f, mode);
    t->Advance(1.0f);
    const Quaternion want = mode == RotateMode::WorldAxisAdd ? math::Euler(0, 90, 0) * tilt : tilt * math::Euler(0, 90, 0);
    EXPECT_GT(std::abs(glm::dot(o.GetTransform().Rotation(), want)), 0.99999f) << static_cast<int>(mode);
    engine->DestroyImmediate(o);
  }
  // Toward an orientation the short way: from 350 to 10 degrees about y passes 0.
  SceneObject& o = Make("Quat");
  o.GetTransform().SetEulerAngles({0, 350, 0});
  auto q = Tweens::RotateQuaternion(o.GetTransform(), math::Euler(0, 10, 0), 1.0f);
  q->SetEase(Ease::Linear);
  q->Advance(0.5f);
  EXPECT_GT(std::abs(glm::dot(o.GetTransform().Rotation(), math::Identity())), 0.99999f);
  q->Advance(0.5f);
  EXPECT_GT(std::abs(glm::dot(o.GetTransform().Rotation(), math::Euler(0, 10, 0))), 0.99999f);
}

TEST_F(TweenTest, VectorAndColourValues) {
  Vector2 anchored{0, 0};
  auto t = Tweens::To<Vector2>([&] { return anchored; }, [&](const Vector2& v) { anchored = v; }, {10, -4}, 1.0f);
  t->SetEase(Ease::InQuad);
  t->Advance(0.5f);
  EXPECT_NEAR(anchored.x, 2.5f, 1e-5f);
  EXPECT_NEAR(anchored.y, -1.0f, 1e-5f);

  SceneObject& o = Make("Painted");
  Tint& tint = o.AddComponent<Tint>();
  tint.color = Color(0, 0, 0, 1);
  auto c = Tweens::ColorTo(tint, Color(1, 0.5f, 0, 0), 1.0f);
  c->SetEase(Ease::Linear);
  c->Advance(0.5f);
  EXPECT_NEAR(tint.color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(tint.color.g, 0.25f, 1e-5f);
  EXPECT_NEAR(tint.color.a, 0.5f, 1e-5f);

  auto s = Tweens::Scale(o.GetTransform(), {3, 3, 3}, 1.0f);
  s->SetEase(Ease::OutBack);
  s->Advance(0.5f);
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 1.0f + 2.0f * 1.087697f, 1e-4f);  // overshoots
}

}  // namespace
