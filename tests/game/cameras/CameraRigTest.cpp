// The camera rig in a level: the aiming and zoom views as virtual cameras under the brain,
// their shadow distances, the zoom button of the game window, the swipe over the ground, the
// zoom camera's sideways move and the shake on firing.

#include "LevelRig.h"
#include "tests/support/SaveStore.h"
#include "SceneTextTest.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/PointerScript.h"
#include "game/aiming/Cannon.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/CameraShake.h"
#include "game/cameras/ZoomCamera.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class CameraRig : public game_test::SceneTextTest {
 protected:
  CameraRig() : store(temp.Path()) {
    GameSaver::Save().Tutorial.IsCompleted = true;
    texts["Level"] = game_test::kLevelRig;
    Open("Level");
    Frames(1);
  }
  CameraController& controller() { return Get<CameraController>("Cameras"); }
  engine::SceneObject& aim() { return *Find("Rig/Aim View"); }
  engine::SceneObject& zoom() { return *Find("Rig/Zoom View"); }
  engine::CameraBrain& brain() { return Get<engine::CameraBrain>("Main Camera"); }
  void ClickZoomButton() {
    engine::PointerScript s(*engine);
    s.Press({930, 1805}).Release();
    Frames(s.Frames());
  }
  // One drag step of `by` pixels over the swipe area.
  void Swipe(Vector2 by) {
    engine::PointerScript s(*engine);
    s.Press({540, 960}).MoveTo(Vector2(540, 960) + by).Release();
    Frames(s.Frames());
  }

  testing_support::SaveStore store;
};

TEST_F(CameraRig, TheZoomButtonSwitchesTheLiveCameraAndTheShadowDistance) {
  EXPECT_TRUE(aim().ActiveSelf());
  EXPECT_FALSE(zoom().ActiveSelf()) << "every level starts in the aiming view";
  EXPECT_TRUE(controller().IsAimMode());
  EXPECT_FLOAT_EQ(engine::RenderPipeline::ShadowDistance(), 90);
  EXPECT_EQ(brain().LiveCamera(), &Get<engine::VirtualCamera>("Rig/Aim View"));
  EXPECT_FALSE(Get<engine::DecalProjector>("Crosshair").Enabled()) << "no crosshair in the aiming view";

  ClickZoomButton();
  EXPECT_TRUE(Get<engine::DecalProjector>("Crosshair").Enabled()) << "the crosshair shows in the zoom view";
  EXPECT_FALSE(aim().ActiveSelf());
  EXPECT_TRUE(zoom().ActiveSelf());
  EXPECT_FALSE(controller().IsAimMode());
  EXPECT_FLOAT_EQ(engine::RenderPipeline::ShadowDistance(), 35);
  EXPECT_EQ(brain().LiveCamera(), &Get<engine::VirtualCamera>("Rig/Zoom View"));
  EXPECT_EQ(Find("Main Camera")->GetTransform().Position(), zoom().GetTransform().Position())
      << "the main camera takes the zoom camera's pose";

  controller().SwitchZoom();
  Frames(1);
  EXPECT_TRUE(aim().ActiveSelf());
  EXPECT_FALSE(zoom().ActiveSelf());
  EXPECT_TRUE(controller().IsAimMode());
  EXPECT_FLOAT_EQ(engine::RenderPipeline::ShadowDistance(), 90);
  EXPECT_EQ(brain().LiveCamera(), &Get<engine::VirtualCamera>("Rig/Aim View"));
}

TEST_F(CameraRig, EveryEntryIntoTheZoomViewStartsAtTheSamePlace) {
  const Vector3 start = zoom().GetTransform().Position();
  EXPECT_EQ(controller().StartZoomPosition(), start);
  ClickZoomButton();
  Swipe({0, 200});  // finger up the screen: the camera goes towards -z
  Swipe({-50, 0});  // finger left: the camera goes towards +x
  EXPECT_NEAR(zoom().GetTransform().Position().z, start.z - 2, 1e-4);
  EXPECT_NEAR(zoom().GetTransform().Position().x, start.x + 2, 1e-4);
  ClickZoomButton();
  Swipe({300, 0});  // the drag moves the zoom camera also while it is not live
  EXPECT_NEAR(zoom().GetTransform().Position().x, start.x, 1e-4);
  ClickZoomButton();
  EXPECT_EQ(zoom().GetTransform().Position(), start);
}

TEST_F(CameraRig, EveryDragStepMovesTheZoomCameraByItsSpeed) {
  struct Case {
    Vector2 drag;
    Vector3 move;
  };
  for (const Case& c : {Case{{1, 0}, {-2, 0, 0}}, Case{{300, 0}, {-2, 0, 0}}, Case{{0, -1}, {0, 0, 2}},
                        Case{{30, 40}, {-1.2f, 0, -1.6f}}}) {
    const Vector3 before = zoom().GetTransform().Position();
    Swipe(c.drag);
    const Vector3 moved = zoom().GetTransform().Position() - before;
    EXPECT_NEAR(moved.x, c.move.x, 1e-4) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(moved.y, 0, 1e-6);
    EXPECT_NEAR(moved.z, c.move.z, 1e-4) << c.drag.x << "," << c.drag.y;
  }
}

TEST_F(CameraRig, TheZoomCameraMovesAlongItsRightDirectionByFrameTime) {
  const Vector3 before = zoom().GetTransform().Position();
  Get<Korvane::ZoomCamera>("Rig/Zoom View").Move(0.5f);  // 0.5 x 6 x 1/60 = 0.05 along +x
  EXPECT_NEAR(engine::math::Distance(zoom().GetTransform().Position(), before + Vector3(0.05f, 0, 0)), 0, 1e-5);
}

// Frames at 1/60 s until the shake stops, the first frame being the shot's own.
int ShakeFrames(Korvane::CameraShake& shake, engine::Engine& eng, int secondShotAfter = -1) {
  int frames = 0;
  while (shake.IsShaking() && frames < 600) {
    eng.RunFrame();
    ++frames;
    if (frames == secondShotAfter) shake.TriggerShake();
  }
  return frames;
}

TEST_F(CameraRig, AShakeLastsItsDurationAndEndsExactlyAtRest) {
  auto& shake = Get<Korvane::CameraShake>("Rig");
  engine::Transform& rig = Find("Rig")->GetTransform();
  const Vector3 rest = rig.LocalPosition();
  EXPECT_EQ(shake.InitialPosition(), rest);

  Get<Cannon>("Cannon").Shoot();  // a shot starts the shake
  ASSERT_TRUE(shake.IsShaking());
  float farthest = engine::math::Distance(rig.LocalPosition(), rest);
  int frames = 0;
  while (shake.IsShaking() && frames < 600) {
    Frames(1);
    ++frames;
    if (shake.IsShaking()) farthest = std::max(farthest, engine::math::Distance(rig.LocalPosition(), rest));
  }
  // Shaken in the shot's frame and 29 more: 30 frames of 1/60 s, at rest in the 31st.
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(rig.LocalPosition(), rest);
  EXPECT_GT(farthest, 0.01f);
  EXPECT_LE(farthest, shake.shakeMagnitude);

  // Two shots 0.3 s apart: shaking until 0.5 s after the second.
  shake.TriggerShake();
  EXPECT_EQ(ShakeFrames(shake, *engine, 18), 18 + 30);
  EXPECT_EQ(rig.LocalPosition(), rest);
}

TEST_F(CameraRig, AShakeStepMovesFrameTimeTimesThreeOfTheWayToItsTarget) {
  auto& shake = Get<Korvane::CameraShake>("Rig");
  const Vector3 rest = Find("Rig")->GetTransform().LocalPosition();
  // The same seed gives the shake's first random point.
  engine::Random::SetSeed(99);
  const Vector3 point = engine::Random::InsideUnitSphere();
  ASSERT_GT(engine::math::Magnitude(point), 0.2f);
  engine::Random::SetSeed(99);
  shake.TriggerShake();  // the first step runs at once, with the last frame's 1/60 s
  const Vector3 expected = rest + point * shake.shakeMagnitude * (3.0f / 60.0f);
  EXPECT_LT(engine::math::Distance(Find("Rig")->GetTransform().LocalPosition(), expected), 1e-5f);
}

TEST_F(CameraRig, AShakeCutShortByDeactivationLeavesTheObjectAtRest) {
  auto& shake = Get<Korvane::CameraShake>("Rig");
  const Vector3 rest = Find("Rig")->GetTransform().LocalPosition();
  shake.TriggerShake();
  Frames(5);
  Find("Rig")->SetActive(false);
  EXPECT_EQ(Find("Rig")->GetTransform().LocalPosition(), rest);
}

}  // namespace
