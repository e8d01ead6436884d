// Steering wheels driven through scripted pointer input and the event system.

#include "AimingFixture.h"

using namespace aiming_test;

namespace {

class Wheels : public AimingTest {
 protected:
  // The engine's Euler angles of the touch area after a drag.
  engine::Vector3 Euler(const SteeringWheelUI& w) const { return w.GetTransform().EulerAngles(); }
};

}  // namespace

TEST_F(Wheels, QuarterTurnAtDepthZeroAndAtDepthD) {
  data.rotationScale = 8.0f;
  Build();
  Frames(1);  // the cannon's first frame places the wheels over their model points
  const float depth = rotationWheel->ScreenCenter().z;
  ASSERT_NEAR(depth, 10.0f, 1e-3f) << "the wheel point lies 10 units in front of the camera";
  std::vector<float> rotated;
  rotationWheel->onWheelRotate.Add([&](float a) { rotated.push_back(a); });

  // At depth d and radius r the quarter turn measures arccos(d² / (r² + d²)).
  Drag(*rotationWheel, {0, 150}, {{150, 0}});
  const float expected = std::acos(depth * depth / (150.0f * 150.0f + depth * depth)) * 57.29578f;
  ASSERT_EQ(rotated.size(), 1u);
  EXPECT_NEAR(rotated[0], expected, 1e-3f);
  EXPECT_LT(rotated[0], 90.0f);
  EXPECT_NEAR(rotationWheel->Value(), expected / 360.0f * 8.0f, 1e-5f);

  // At depth 0 the same drag is exactly a quarter turn: +90, the value up by a quarter of the
  // scale, the touch area turned 90 degrees clockwise, the model 90 degrees about its up axis.
  engine::Transform& area = rotationWheel->GetTransform();
  area.SetRotation(engine::Quaternion(1, 0, 0, 0));
  engine::Vector3 c = area.Position();
  area.SetPosition({c.x, c.y, 0.0f});
  const engine::Vector3 modelRight = rotationModel->GetTransform().Right();
  const engine::Vector3 modelUp = rotationModel->GetTransform().Up();
  const float before = rotationWheel->Value();
  rotated.clear();
  Drag(*rotationWheel, {0, 150}, {{150, 0}});
  ASSERT_EQ(rotated.size(), 1u);
  EXPECT_NEAR(rotated[0], 90.0f, 1e-3f);
  EXPECT_NEAR(rotationWheel->Value() - before, 0.25f * 8.0f, 1e-5f);
  const engine::Vector3 right = area.Right();
  EXPECT_NEAR(right.x, 0.0f, 1e-4f);
  EXPECT_NEAR(right.y, -1.0f, 1e-4f) << "clockwise on the screen: the area's right axis points down";
  const engine::Vector3 turned =
      engine::math::AngleAxis(90.0f, modelUp) * modelRight;  // +90 about the model's up axis
  const engine::Vector3 now = rotationModel->GetTransform().Right();
  EXPECT_NEAR(glm::length(now - turned), 0.0f, 1e-4f);
}

TEST_F(Wheels, StopsAtALimitUntilTheFingerComesBackPastIt) {
  data.rotationScale = 36.0f;  // ten degrees of value per 100 degrees of wheel
  data.rotationValue = 14.0f;  // 1 below the maximum of 15
  Build();
  Frames(1);
  std::vector<float> values;
  rotationWheel->onValueChange.Add([&](float v) { values.push_back(v); });
  const float sumBefore = rotationWheel->SumAngle();

  // Clockwise 30° asks for +3: reports 17 then 15. Then further clockwise is ignored: no
  // event, no turn, no sum. Back counter-clockwise by 20° returns only to where it stopped,
  // so nothing moves; 10° more past that point moves again.
  const engine::Vector2 c = Center(*rotationWheel);
  auto at = [&](float deg) {
    const float a = deg * 0.017453292f;
    return c + engine::Vector2(150.0f * std::sin(a), 150.0f * std::cos(a));
  };
  engine::PointerScript s(*engine);
  s.Press(at(0)).MoveTo(at(30)).MoveTo(at(60)).MoveTo(at(80)).MoveTo(at(30)).MoveTo(at(20));
  Frames(2);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_GT(values[0], 15.0f);
  EXPECT_FLOAT_EQ(values[1], 15.0f);
  const float sumAtStop = rotationWheel->SumAngle();
  const engine::Quaternion areaAtStop = rotationWheel->GetTransform().Rotation();
  Frames(1);  // at(60): further clockwise
  Frames(1);  // at(80)
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(rotationWheel->SumAngle(), sumAtStop);
  EXPECT_EQ(rotationWheel->GetTransform().Rotation(), areaAtStop);
  Frames(1);  // at(30): back at the stop point, a step of zero: both notifications, no change
  ASSERT_EQ(values.size(), 4u);
  EXPECT_FLOAT_EQ(values[3], 15.0f);
  EXPECT_EQ(rotationWheel->SumAngle(), sumAtStop);
  Frames(1);  // at(20): 10 degrees counter-clockwise past the stop point
  ASSERT_EQ(values.size(), 6u);
  EXPECT_LT(values[5], 15.0f);
  EXPECT_GT(rotationWheel->SumAngle(), sumBefore);
  EXPECT_LT(rotationWheel->SumAngle(), sumAtStop);
  s.Release();
  Frames(1);
}

TEST_F(Wheels, AFingerGoingOnPastALimitForMoreThanHalfATurnDoesNotMoveTheWheelBack) {
  data.rotationScale = 36.0f;
  data.rotationValue = 14.0f;
  Build();
  Frames(1);
  Turn(*rotationWheel, 30);  // up to the maximum of 15
  ASSERT_FLOAT_EQ(rotationWheel->Value(), 15.0f);
  const float sum = rotationWheel->SumAngle();
  std::vector<float> values;
  rotationWheel->onValueChange.Add([&](float v) { values.push_back(v); });
  // One gesture: on clockwise from the top for 300 degrees (the short way back from there is
  // counter-clockwise), then back to 30 degrees counter-clockwise of the top.
  const engine::Vector2 c = Center(*rotationWheel);
  auto at = [&](float deg) {
    const float a = deg * 0.017453292f;
    return c + engine::Vector2(150.0f * std::sin(a), 150.0f * std::cos(a));
  };
  engine::PointerScript s(*engine);
  s.Press(at(0));
  for (float d = 30; d <= 300; d += 30) s.MoveTo(at(d));
  Frames(s.Frames());
  EXPECT_TRUE(values.empty()) << "every step of it is past the limit";
  EXPECT_EQ(rotationWheel->SumAngle(), sum);
  for (float d = 270; d >= -30; d -= 30) s.MoveTo(at(d));
  s.Release();
  Frames(s.Frames());
  EXPECT_NEAR(rotationWheel->Value(), 12.0f, 0.2f) << "back past where it stopped, down by its 30 degrees";
}

TEST_F(Wheels, ElevationStepAcrossTheLimitReportsTheSumThenTheLimit) {
  data.distanceValue = -0.3f;
  data.distanceScale = 360.0f;  // one degree of value per degree of wheel
  Build();
  Frames(1);
  EXPECT_FLOAT_EQ(distanceWheel->MaxValue(), -0.1f);
  std::vector<float> values;
  distanceWheel->onValueChange.Add([&](float v) { values.push_back(v); });
  // Half a degree clockwise at depth 0: -0.3 + 0.5 = +0.2, then clamped to -0.1.
  engine::Transform& area = distanceWheel->GetTransform();
  area.SetPosition({area.Position().x, area.Position().y, 0.0f});
  const float a = 0.5f * 0.017453292f;
  Drag(*distanceWheel, {0, 150}, {{150 * std::sin(a), 150 * std::cos(a)}});
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(values[1], -0.1f);
  EXPECT_NEAR(cannon->CannonTransform()->LocalEulerAngles().x, 0.1f, 1e-3f);
}

TEST_F(Wheels, InitializeReportsTheStartValueAndKeepsTheElevationBelowZero) {
  data.distanceValue = -12.0f;
  data.rightMin = -25;
  data.rightMax = 10;
  Build();
  std::vector<float> values;
  distanceWheel->onValueChange.Add([&](float v) { values.push_back(v); });
  Frames(1);
  EXPECT_EQ(values, std::vector<float>{-12.0f});
  EXPECT_FLOAT_EQ(distanceWheel->MinValue(), -25.0f);
  EXPECT_FLOAT_EQ(distanceWheel->MaxValue(), -0.1f);
  EXPECT_NEAR(cannon->CannonTransform()->LocalEulerAngles().x, 12.0f, 1e-3f);
  EXPECT_EQ(distanceWheel->GetSceneObject().GetComponent<engine::Image>()->GetColor(), engine::Color(0, 0, 0, 0));
}

TEST_F(Wheels, TwoFingersTurnBothWheelsAtOnce) {
  data.rotationScale = 10.0f;
  data.distanceScale = 10.0f;
  data.distanceValue = -20.0f;
  Build();
  Frames(1);
  const engine::Vector2 r = Center(*rotationWheel), d = Center(*distanceWheel);
  engine::PointerScript one(*engine, 1), two(*engine, 2);
  one.Press(r + engine::Vector2(0, 150)).MoveTo(r + engine::Vector2(150, 0)).Release();
  two.Press(d + engine::Vector2(0, 150)).MoveTo(d + engine::Vector2(-150, 0)).Release();
  Frames(3);
  EXPECT_GT(rotationWheel->Value(), 2.0f) << "finger 1 turned the turning wheel clockwise";
  EXPECT_LT(distanceWheel->Value(), -22.0f) << "finger 2 turned the elevation wheel counter-clockwise";
  EXPECT_NEAR(cannon->RotatedTranform()->EulerAngles().y, rotationWheel->Value(), 1e-3f);
}

TEST_F(Wheels, TutorialOrderDirectionsAndCompletion) {
  data.tutorialCompleted = false;
  data.rotationScale = 1.0f;
  data.distanceScale = 1.0f;
  data.distanceValue = -20.0f;
  Build();
  Frames(1);
  Tutorial& tutorial = GameSaver::Save().Tutorial;
  const auto image = [](SteeringWheelUI* w) { return w->GetSceneObject().GetComponent<engine::Image>(); };

  struct Case {
    const char* what;
    SteeringWheelUI* wheel;
    float degrees;
    bool moves;
  };
  // Step 1 not done: the turning wheel is locked both ways; the elevation wheel turns only clockwise.
  for (const Case& c : {Case{"turning wheel locked, clockwise", rotationWheel, 60, false},
                        Case{"turning wheel locked, counter-clockwise", rotationWheel, -60, false},
                        Case{"elevation wheel counter-clockwise", distanceWheel, -60, false},
                        Case{"elevation wheel clockwise", distanceWheel, 60, true}}) {
    const float before = c.wheel->Value();
    Turn(*c.wheel, c.degrees);
    EXPECT_EQ(c.wheel->Value() != before, c.moves) << c.what;
  }
  // Clockwise until the sum reaches 360, then one more drag event completes RotateRight.
  Turn(*distanceWheel, 330.0f);
  EXPECT_GE(distanceWheel->SumAngle(), 359.0f);
  EXPECT_TRUE(tutorial.Steps.empty()) << "the step completes on the next drag event";
  Turn(*distanceWheel, 30.0f);
  EXPECT_EQ(tutorial.Steps, std::vector<TutorialStepType>{TutorialStepType::RotateRight});
  EXPECT_FALSE(image(distanceWheel)->Enabled()) << "the done wheel takes no more touches";

  // Now the turning wheel: counter-clockwise only, until the sum falls to -540.
  const float before = rotationWheel->Value();
  Turn(*rotationWheel, 60);
  EXPECT_EQ(rotationWheel->Value(), before) << "clockwise refused";
  Turn(*rotationWheel, -500);
  EXPECT_TRUE(image(rotationWheel)->Enabled()) << "not there yet: the sum is above -540";
  Turn(*rotationWheel, -90);
  EXPECT_LE(rotationWheel->SumAngle(), -540.0f);
  EXPECT_EQ(tutorial.Steps, (std::vector<TutorialStepType>{TutorialStepType::RotateRight, TutorialStepType::RotateLeft}));
  EXPECT_FALSE(image(rotationWheel)->Enabled());
  EXPECT_FALSE(tutorial.IsCompleted);
}

TEST_F(Wheels, AfterTheTutorialBothWheelsTurnBothWays) {
  data.distanceValue = -20.0f;
  data.distanceScale = 10.0f;
  data.rotationScale = 10.0f;
  Build();
  Frames(1);
  for (SteeringWheelUI* w : std::vector<SteeringWheelUI*>{rotationWheel, distanceWheel}) {
    const float start = w->Value();
    Turn(*w, 90);
    EXPECT_GT(w->Value(), start);
    Turn(*w, -180);
    EXPECT_LT(w->Value(), start);
  }
}

TEST_F(Wheels, ArrowKeysGoThroughTheDragRules) {
  data.tutorialCompleted = false;
  data.distanceValue = -20.0f;
  data.distanceScale = 10.0f;
  Build();
  rotationWheel->GetSceneObject().AddComponent<SteeringWheelKeys>();
  distanceWheel->GetSceneObject().AddComponent<SteeringWheelKeys>();
  Frames(1);
  std::vector<float> values;
  distanceWheel->onValueChange.Add([&](float v) { values.push_back(v); });
  const float turnBefore = rotationWheel->Value();
  engine->GetInput().QueueKeyDown(engine::Key::Left);
  engine->GetInput().QueueKeyDown(engine::Key::Up);
  Frames(10);
  engine->GetInput().QueueKeyUp(engine::Key::Left);
  engine->GetInput().QueueKeyUp(engine::Key::Up);
  Frames(1);
  EXPECT_EQ(rotationWheel->Value(), turnBefore) << "the turning wheel waits for the elevation step";
  EXPECT_TRUE(values.empty()) << "up is counter-clockwise on the elevation wheel, refused in the tutorial";
  engine->GetInput().QueueKeyDown(engine::Key::Down);
  Frames(10);
  engine->GetInput().QueueKeyUp(engine::Key::Down);
  Frames(1);
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ(values.size() % 2, 0u) << "two notifications per step";
  EXPECT_GT(distanceWheel->Value(), -20.0f) << "down lowers the barrel: a larger (less negative) value";
  EXPECT_LT(cannon->CannonTransform()->LocalEulerAngles().x, 20.0f);
  EXPECT_GT(distanceWheel->SumAngle(), 0.0f);
}

TEST_F(Wheels, TurningPlaysTheWheelSoundOfItsDirectionAndARestStopsIt) {
  data.rotationScale = 10.0f;
  Build();
  engine::SceneObject& model = rotationModel->GetSceneObject();
  auto ratchet = std::make_shared<engine::AudioClip>("ratchet", engine::WavData{1, 8000, std::vector<float>(800, 0.5f)});
  auto source = [&](const char* name) -> engine::AudioSource& {
    auto& s = Make(name, &model.GetTransform()).AddComponent<engine::AudioSource>();
    s.SetClip(ratchet);
    s.SetLoop(true);
    return s;
  };
  engine::AudioSource& anticlockwise = source("Anticlockwise");
  engine::AudioSource& clockwise = source("Clockwise");
  auto& sound = model.AddComponent<WheelSound>();
  SetField(sound, "_audioSources", std::vector<engine::Ref<engine::AudioSource>>{&anticlockwise, &clockwise});
  SetField(sound, "_maxVolume", 0.6f);
  SetField(sound, "_decaySpeed", 6.0f);
  auto& driver = model.AddComponent<WheelTurnSound>();
  Frames(1);
  EXPECT_FALSE(anticlockwise.IsPlaying());

  struct Case {
    float degrees;
    engine::AudioSource* heard;
    engine::AudioSource* silent;
  };
  for (const Case& c : {Case{-90, &anticlockwise, &clockwise}, Case{90, &clockwise, &anticlockwise}}) {
    SCOPED_TRACE(c.degrees);
    Turn(*rotationWheel, c.degrees);
    EXPECT_TRUE(driver.IsTurning());
    EXPECT_TRUE(c.heard->IsPlaying());
    EXPECT_GT(c.heard->Volume(), 0.0f);
    EXPECT_FALSE(c.silent->IsPlaying());
    Frames(40);  // a rest: the sound fades out and stops
    EXPECT_FALSE(driver.IsTurning());
    EXPECT_FALSE(c.heard->IsPlaying());
  }
  int loops = 0;
  for (const auto& p : engine::AudioSystem::Current().Played()) loops += p.clip == "ratchet" && p.loop ? 1 : 0;
  EXPECT_EQ(loops, 2) << "one loop started per turn, not one per drag step";
}
