// The tutorial level from content/scenes/Tutorial.json, started as the game starts (boot scene,
// level list), played with scripted drags on the wheels' touch areas and a touch on the fire
// button through the event system, as a player would.

#include "tests/support/SaveStore.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerScript.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/tutorial/TutorialController.h"
#include "tests/support/TestSupport.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Vector2;
using Steps = std::vector<TutorialStepType>;

class TutorialScene : public testing_support::EngineTest {
 protected:
  TutorialScene() : store(temp.Path()) {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
  }
  void NewEngine() {
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->UseFixedFrameTime(1.0f / 60.0f);
    engine::Screen::Get().SetSize(540, 960);
    engine::SceneFiles::InstallSceneBuilder(*engine);
  }
  // Starts the game from its boot scene and runs a few frames.
  void Launch() {
    NewEngine();
    engine::SceneFiles::LoadBuildList(*engine);
    engine->LoadSceneNow(engine->BuildList().front());
    Frames(3);
    scene = engine->ActiveScene();
  }
  engine::SceneObject* Find(const std::string& path) { return scene->Find(path); }
  // Which hints show, in step order: "H" shown, "-" not.
  std::string Hints() {
    std::string s;
    for (const char* step : {"Canvas/Step Elevation", "Canvas/Step Turn", "Canvas/Step Fire"})
      s += Find(std::string(step) + "/Hint")->ActiveInHierarchy() ? 'H' : '-';
    return s;
  }
  template <class W>
  W& Wheel(const char* path) {
    return *Find(path)->GetComponent<W>();
  }
  // Circles the finger around a wheel's centre: `sweep` degrees (clockwise positive) in 10-degree moves.
  void Turn(engine::Component& wheel, float sweep) {
    const engine::Vector3 c = wheel.GetTransform().Position();
    const int steps = static_cast<int>(std::abs(sweep) / 10);
    engine::PointerScript s(*engine);
    const auto at = [&](float deg) {
      const float a = deg * 0.017453292f;
      return Vector2(c.x + 60 * std::sin(a), c.y + 60 * std::cos(a));
    };
    s.Press(at(0));
    for (int i = 1; i <= steps; ++i) s.MoveTo(at(sweep * static_cast<float>(i) / static_cast<float>(steps)));
    s.Release();
    Frames(s.Frames());
  }
  void TouchFireButton() {
    const engine::Vector3 p =
        engine::Camera::Main()->WorldToScreenPoint(Find("Cannon Rig/Cannon/FireButton")->GetTransform().Position());
    engine::PointerScript s(*engine);
    s.Press({p.x, p.y}).Release();
    Frames(s.Frames());
  }
  ::Tutorial& record() { return GameSaver::Save().Tutorial; }

  testing_support::SaveStore store;
};

TEST_F(TutorialScene, AFirstStartTeachesTheThreeStepsInOrderAndWritesTheSaveOnceAtTheEnd) {
  Launch();
  ASSERT_EQ(scene->Name(), "Tutorial");
  EXPECT_EQ(Hints(), "H--");
  EXPECT_FALSE(Find("Canvas/Step Turn")->ActiveSelf());
  const int writes = store.writes;  // the first read wrote the new record
  auto& distance = Wheel<DistanceSteeringWheelUI>("Canvas/DistanceWheel");
  auto& rotation = Wheel<RotationSteeringWheelUI>("Canvas/RotationWheel");

  Turn(rotation, -90);  // the turning wheel is locked while the first step runs
  EXPECT_FLOAT_EQ(rotation.Value(), 0);
  Turn(distance, -90);  // the elevation wheel turns only clockwise
  EXPECT_FLOAT_EQ(distance.Value(), -25);
  Turn(distance, 540);
  EXPECT_EQ(record().Steps, Steps{TutorialStepType::RotateRight});
  Frames(2);
  EXPECT_EQ(Hints(), "-H-");
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateLeft);

  Turn(rotation, -720);
  EXPECT_EQ(record().Steps, (Steps{TutorialStepType::RotateRight, TutorialStepType::RotateLeft}));
  Frames(2);
  EXPECT_EQ(Hints(), "--H");
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::PushButton);
  EXPECT_EQ(store.writes, writes) << "the steps are kept in memory";

  Frames(60);  // the cannon has loaded
  TouchFireButton();
  ASSERT_NE(Find("Cannon Rig/Cannon")->GetComponent<Cannon>()->LastShell(), nullptr) << "the touch fired";
  Frames(1);
  EXPECT_EQ(Hints(), "---");
  EXPECT_TRUE(record().IsCompleted);
  EXPECT_EQ(store.writes, writes + 1) << "written once, at the end";
  EXPECT_TRUE(store.FileHas(R"("Tutorial":{"IsCompleted":true,"Steps":[0,1,2]})")) << store.SaveText();
}

TEST_F(TutorialScene, AQuitAfterTheFirstStepStartsOverWithTheWheelsLocked) {
  Launch();
  Turn(Wheel<DistanceSteeringWheelUI>("Canvas/DistanceWheel"), 540);
  Frames(2);
  ASSERT_EQ(Hints(), "-H-");
  GameSaver::SaveChanged();  // the steps reach the disk only if something else writes the record
  ASSERT_TRUE(store.FileHas(R"("Steps":[0])")) << store.SaveText();

  store.Restart();  // quit; the next launch
  Launch();
  ASSERT_EQ(scene->Name(), "Tutorial");
  EXPECT_TRUE(record().Steps.empty());
  EXPECT_EQ(Hints(), "H--") << "from the first step";
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateRight);
  auto& rotation = Wheel<RotationSteeringWheelUI>("Canvas/RotationWheel");
  Turn(rotation, -180);
  EXPECT_FLOAT_EQ(rotation.Value(), 0) << "the turning wheel is locked again";
  Frames(60);
  TouchFireButton();
  EXPECT_EQ(Find("Cannon Rig/Cannon")->GetComponent<Cannon>()->LastShell(), nullptr) << "so is the fire button";
  auto& distance = Wheel<DistanceSteeringWheelUI>("Canvas/DistanceWheel");
  Turn(distance, 90);
  EXPECT_GT(distance.Value(), -25) << "the elevation wheel takes its first step again";
}

TEST_F(TutorialScene, AWrongWayTurnNeverMovesAWheelWhateverItsSize) {
  Launch();
  auto& distance = Wheel<DistanceSteeringWheelUI>("Canvas/DistanceWheel");
  auto& rotation = Wheel<RotationSteeringWheelUI>("Canvas/RotationWheel");
  struct Case {
    const char* what;
    SteeringWheelUI* wheel;
    float sweep;  // a refused direction, past half a turn and more
  };
  const auto refused = [&](const Case& c) {
    SCOPED_TRACE(c.what);
    const float value = c.wheel->Value(), sum = c.wheel->SumAngle();
    const Steps steps = record().Steps;
    Turn(*c.wheel, c.sweep);
    EXPECT_EQ(c.wheel->Value(), value);
    EXPECT_EQ(c.wheel->SumAngle(), sum);
    EXPECT_EQ(record().Steps, steps) << "the wrong way completes nothing";
  };
  for (const Case& c : {Case{"elevation, -190", &distance, -190}, Case{"elevation, -420", &distance, -420},
                        Case{"elevation, -720", &distance, -720}, Case{"elevation, -1080", &distance, -1080}})
    refused(c);
  Turn(distance, 540);
  ASSERT_EQ(record().Steps, Steps{TutorialStepType::RotateRight});
  for (const Case& c : {Case{"turning, +420", &rotation, 420}, Case{"turning, +720", &rotation, 720}}) refused(c);
  // The right way still turns, and a refused excursion of any size needs no coming back for it.
  Turn(rotation, -90);
  EXPECT_LT(rotation.Value(), 0);
}

TEST_F(TutorialScene, TheFireKeyFinishesTheFireStepAsTheButtonDoes) {
  Launch();
  const Cannon& cannon = *Find("Cannon Rig/Cannon")->GetComponent<Cannon>();
  Frames(60);  // loaded
  engine->GetInput().QueueKeyPress(engine::Key::Space);
  Frames(1);
  EXPECT_EQ(cannon.LastShell(), nullptr) << "before its step the fire key is refused, as a touch is";
  Turn(Wheel<DistanceSteeringWheelUI>("Canvas/DistanceWheel"), 540);
  Frames(2);
  Turn(Wheel<RotationSteeringWheelUI>("Canvas/RotationWheel"), -720);
  Frames(2);
  ASSERT_EQ(Hints(), "--H");
  engine->GetInput().QueueKeyPress(engine::Key::Space);
  Frames(1);
  ASSERT_NE(cannon.LastShell(), nullptr) << "the key fired";
  Frames(1);
  EXPECT_EQ(Hints(), "---") << "the fire hint is gone";
  EXPECT_TRUE(record().IsCompleted);
  EXPECT_TRUE(store.FileHas(R"("Tutorial":{"IsCompleted":true,"Steps":[0,1,2]})")) << store.SaveText();
}

TEST_F(TutorialScene, AtAKeyboardTheArrowKeysAndTheFireKeyTeachTheSameThreeSteps) {
  Launch();
  const auto hold = [&](engine::Key k, int frames) {
    engine->GetInput().QueueKeyDown(k);
    Frames(frames);
    engine->GetInput().QueueKeyUp(k);
    Frames(3);
  };
  hold(engine::Key::Up, 30);  // raising the barrel is the elevation wheel's wrong way
  EXPECT_FLOAT_EQ(Wheel<DistanceSteeringWheelUI>("Canvas/DistanceWheel").Value(), -25);
  hold(engine::Key::Down, 120);  // 240 degrees a second: past the whole turn the step asks for
  EXPECT_EQ(record().Steps, Steps{TutorialStepType::RotateRight});
  EXPECT_EQ(Hints(), "-H-");
  hold(engine::Key::Left, 170);  // a turn and a half counter-clockwise
  EXPECT_EQ(record().Steps, (Steps{TutorialStepType::RotateRight, TutorialStepType::RotateLeft}));
  EXPECT_EQ(Hints(), "--H");
  hold(engine::Key::Space, 1);
  EXPECT_EQ(Hints(), "---");
  EXPECT_TRUE(record().IsCompleted);
}

TEST_F(TutorialScene, PlayedAgainAfterItWasCompletedTheControllerIsOffAndTheDisablersShow) {
  GameSaver::Save().Tutorial.IsCompleted = true;
  GameSaver::SaveChanged();
  store.Restart();
  // The level list gives the first level now; the tutorial scene itself is opened directly.
  NewEngine();
  engine->SetAllowScenesOutsideBuildList(true);
  scene = &engine->LoadSceneNow("Tutorial");
  Frames(3);
  EXPECT_FALSE(Find("Tutorial")->ActiveSelf());
  EXPECT_EQ(Hints(), "---");
  engine::SceneObject* zoomButton = nullptr;  // in the game window, copied under the window manager
  for (auto* t : scene->FindAll<engine::Transform>())
    if (t->GetSceneObject().Name() == "ZoomButton") zoomButton = &t->GetSceneObject();
  ASSERT_NE(zoomButton, nullptr);
  EXPECT_TRUE(zoomButton->ActiveSelf()) << "the zoom button carries the disabler";
  auto& rotation = Wheel<RotationSteeringWheelUI>("Canvas/RotationWheel");
  Turn(rotation, 90);
  EXPECT_GT(rotation.Value(), 1.5f) << "clockwise, which the tutorial forbids";
  Turn(rotation, -90);
  EXPECT_NEAR(rotation.Value(), 0, 0.3f) << "and back";
}

// The hand of a wheel's hint, sampled every few frames: its fingertip's angle about the wheel's
// centre (degrees, counter-clockwise positive, unwrapped from the first sample), its distance
// from the centre and its alpha.
struct HandTrack {
  std::vector<float> angle, radius, alpha;
};

class TutorialHints : public TutorialScene {
 protected:
  HandTrack Follow(const std::string& hand, const std::string& wheel, int samples) {
    HandTrack t;
    for (int i = 0; i < samples; ++i) {
      Frames(5);
      engine::SceneObject* h = Find(hand);
      if (!h || !h->ActiveInHierarchy()) break;
      const engine::Vector3 p = h->GetTransform().Position(), c = Find(wheel)->GetTransform().Position();
      float a = std::atan2(p.y - c.y, p.x - c.x) * 57.29578f;
      if (!t.angle.empty()) {
        while (a - t.angle.back() > 180) a -= 360;
        while (a - t.angle.back() < -180) a += 360;
      }
      t.angle.push_back(a);
      t.radius.push_back(std::hypot(p.x - c.x, p.y - c.y));
      t.alpha.push_back(h->GetComponent<engine::Image>()->GetColor().a);
    }
    return t;
  }
  static float Min(const std::vector<float>& v) { return *std::min_element(v.begin(), v.end()); }
  static float Max(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }
};

TEST_F(TutorialHints, EachWheelsHandSweepsItsWayRoundTheWheelAndGoesWithItsStep) {
  Launch();
  struct Case {
    const char* hand;
    const char* wheel;
    float direction;  // -1 clockwise, +1 counter-clockwise
  } cases[] = {{"Canvas/Step Elevation/Hint/On Wheel/Hand Pivot/Hand", "Canvas/DistanceWheel", -1},
               {"Canvas/Step Turn/Hint/On Wheel/Hand Pivot/Hand", "Canvas/RotationWheel", +1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    // The first 20 samples (100 frames, 1.67 s) lie within one 1.8 s sweep.
    const HandTrack t = Follow(c.hand, c.wheel, 20);
    ASSERT_EQ(t.angle.size(), 20u) << "the hand shows while its step runs";
    for (std::size_t i = 1; i < t.angle.size(); ++i)
      EXPECT_GE(c.direction * (t.angle[i] - t.angle[i - 1]), -0.01f) << "sample " << i << ": the hand turns back";
    EXPECT_GT(c.direction * (t.angle.back() - t.angle.front()), 150) << "most of a sweep, the way the wheel turns";
    // On the rim of the wheel's model (95 canvas units at half scale), whatever the angle.
    EXPECT_GT(Min(t.radius), 40);
    EXPECT_LT(Max(t.radius), 55);
    EXPECT_LT(Min(t.alpha), 0.5f) << "fades out to hide the jump back to the start";
    EXPECT_GT(Max(t.alpha), 0.9f);
    const HandTrack later = Follow(c.hand, c.wheel, 30);
    EXPECT_EQ(later.angle.size(), 30u) << "the sweep loops while the step runs";

    if (c.direction < 0) Turn(Wheel<DistanceSteeringWheelUI>(c.wheel), 540);
    else Turn(Wheel<RotationSteeringWheelUI>(c.wheel), -720);
    Frames(2);
    EXPECT_FALSE(Find(c.hand)->ActiveInHierarchy()) << "gone with its step";
  }

  // The fire step: the hand presses the button where the 3D view shows it, again and again.
  const std::string hand = "Canvas/Step Fire/Hint/On Button/Hand";
  ASSERT_TRUE(Find(hand)->ActiveInHierarchy());
  const engine::Vector3 button =
      engine::Camera::Main()->WorldToScreenPoint(Find("Cannon Rig/Cannon/FireButton")->GetTransform().Position());
  std::vector<float> gap, scale;
  for (int i = 0; i < 30; ++i) {
    Frames(3);
    const engine::Vector3 p = Find(hand)->GetTransform().Position();
    gap.push_back(std::hypot(p.x - button.x, p.y - button.y));
    scale.push_back(Find(hand)->GetTransform().LocalScale().x);
  }
  EXPECT_LT(Min(gap), 25) << "the fingertip comes down on the button";
  EXPECT_GT(Max(gap), 45) << "and lifts off it";
  EXPECT_LT(Min(scale), 0.9f) << "pressing in";
  EXPECT_NEAR(Max(scale), 1, 0.02f);
}

}  // namespace
