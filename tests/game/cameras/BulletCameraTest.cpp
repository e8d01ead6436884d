// The bullet camera in a level: the last-bullet prediction from the trajectory's impact point
// and the shell's own blast search, the switch after the start delay, the tracking stop below
// _minY, the return when targets remain, and the game window closed and reopened through the
// window manager. Shells fly through the physics step and explode on their first contact.

#include "LevelRig.h"
#include "tests/support/SaveStore.h"
#include "SceneTextTest.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/Trajectory.h"
#include "game/cameras/BulletCamera.h"
#include "game/cameras/CameraController.h"
#include "game/levels/LevelLocation.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"

namespace {

using engine::Vector3;
using Brassworks::UserInterfaceManager::WindowsController;

class BulletCameraTest : public game_test::SceneTextTest {
 protected:
  BulletCameraTest() : store(temp.Path()) {
    GameSaver::Save().Tutorial.IsCompleted = true;
    texts["Level"] = game_test::kLevelRig;
    Open("Level");
    Frames(1);
  }
  Cannon& cannon() { return Get<Cannon>("Cannon"); }
  BulletCamera& bullet() { return Get<BulletCamera>("Bullet Camera"); }
  CameraController& controller() { return Get<CameraController>("Cameras"); }
  engine::SceneObject& bulletView() { return *Find("Bullet View"); }
  engine::CameraBrain& brain() { return Get<engine::CameraBrain>("Main Camera"); }
  LevelLocation& level() { return Get<LevelLocation>("Level"); }
  WindowsController& windows() { return *scene->FindAll<WindowsController>().front(); }
  bool GameWindowOpen() {
    auto* w = windows().FindWindow("Game");
    return w && w->GetSceneObject().ActiveInHierarchy();
  }
  // Aims with wheel values (elevation as the negated angle) and returns the predicted impact.
  Vector3 Aim(float distanceValue, float turn) {
    cannon().SetAngleX(distanceValue);
    cannon().SetAngleY(turn);
    return Get<Trajectory>("Cannon").ImpactPoint();
  }
  // Puts target `name` (A, B or C) at `at` on the ground.
  void Place(const char* name, Vector3 at) {
    Find(std::string("Targets/People/") + name)->GetTransform().SetPosition({at.x, 0.5f, at.z});
  }
  // Runs frames until the bomb of the last shell has exploded (or `limit` frames).
  int UntilExploded(int limit = 600) {
    int n = 0;
    while (cannon().LastShell() && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }

  testing_support::SaveStore store;
};

TEST_F(BulletCameraTest, AShotThatReachesEveryTargetIsFollowedAfterTheStartDelay) {
  const Vector3 impact = Aim(-20, 0);
  ASSERT_GT(impact.z, 10);
  Place("A", impact);
  Place("B", impact + Vector3(1.5f, 0, 0));
  Place("C", impact + Vector3(0, 0, -1.5f));
  Frames(1);
  ASSERT_TRUE(controller().IsAimMode());
  ASSERT_TRUE(GameWindowOpen());

  cannon().Shoot();
  EXPECT_TRUE(bullet().IsActive());
  EXPECT_FALSE(controller().IsAimMode()) << "not aiming while a final shot is followed";
  EXPECT_FALSE(bulletView().ActiveSelf()) << "the previous view stays live until the delay";
  Frames(1);
  EXPECT_FALSE(GameWindowOpen()) << "closed through the window manager";
  EXPECT_EQ(bullet().Camera().Follow(), &cannon().LastShell()->GetTransform());

  Frames(58);  // 59 frames of 1/60 s after the shot: still the aiming view
  EXPECT_FALSE(bulletView().ActiveSelf());
  EXPECT_EQ(brain().LiveCamera(), &Get<engine::VirtualCamera>("Rig/Aim View"));
  Frames(1);  // one second
  EXPECT_TRUE(bulletView().ActiveSelf());
  EXPECT_EQ(brain().LiveCamera(), &Get<engine::VirtualCamera>("Bullet View"));

  UntilExploded();
  EXPECT_EQ(level().GetEnemiesCount(), 0);
  EXPECT_TRUE(bullet().IsActive()) << "the end of the level takes over";
  EXPECT_TRUE(bulletView().ActiveSelf());
  EXPECT_FALSE(controller().IsAimMode());
  EXPECT_EQ(bullet().Camera().Follow(), nullptr) << "tracking stopped below _minY";
  Frames(70);
  EXPECT_NE(windows().FindWindow("Win"), nullptr);
  EXPECT_TRUE(windows().FindWindow("Win")->GetSceneObject().ActiveInHierarchy()) << "won";
}

TEST_F(BulletCameraTest, AShotThatReachesTwoOfThreeLeavesTheCamerasAlone) {
  const Vector3 impact = Aim(-20, 0);
  Place("A", impact);
  Place("B", impact + Vector3(1.5f, 0, 0));
  Frames(1);  // C stays far away
  cannon().Shoot();
  EXPECT_FALSE(bullet().IsActive());
  Frames(80);
  EXPECT_FALSE(bulletView().ActiveSelf());
  EXPECT_TRUE(GameWindowOpen());
  EXPECT_TRUE(controller().IsAimMode());
  UntilExploded();
  EXPECT_EQ(level().GetEnemiesCount(), 1);
  EXPECT_FALSE(bullet().IsActive());
}

TEST_F(BulletCameraTest, AFinalShotThatFallsShortReturnsToThePreviousViewAndTheNextIsJudgedAfresh) {
  const Vector3 impact = Aim(-20, 0);
  Place("A", impact);
  Place("B", impact + Vector3(1.5f, 0, 0));
  Place("C", impact + Vector3(0, 0, -1.5f));
  Find("Wall")->SetActive(true);  // in the way: the prediction does not see it
  controller().SwitchZoom();      // the player was in the zoom view
  Frames(1);

  cannon().Shoot();
  EXPECT_TRUE(bullet().IsActive());
  EXPECT_FALSE(controller().IsAimMode());
  const int flight = UntilExploded();
  ASSERT_LT(flight, 60) << "the wall is hit before the start delay ends";
  EXPECT_EQ(level().GetEnemiesCount(), 3);
  EXPECT_FALSE(bullet().IsActive());
  EXPECT_FALSE(bulletView().ActiveSelf());
  EXPECT_EQ(bullet().Camera().GetTransform().Position(), cannon().GetTransform().Position());
  Frames(1);
  EXPECT_TRUE(GameWindowOpen()) << "reopened through the window manager";
  Frames(90);
  EXPECT_FALSE(bulletView().ActiveSelf()) << "the start delay of the failed shot does not fire later";
  EXPECT_EQ(brain().LiveCamera(), &Get<engine::VirtualCamera>("Rig/Zoom View")) << "the previous view";
  controller().SwitchZoom();
  EXPECT_TRUE(controller().IsAimMode());

  // The next shot is judged afresh: with the wall gone it is followed again.
  Find("Wall")->SetActive(false);
  Frames(1);
  cannon().Shoot();
  EXPECT_TRUE(bullet().IsActive());
  Frames(60);
  EXPECT_TRUE(bulletView().ActiveSelf());
}

TEST_F(BulletCameraTest, ASecondShotWhileFollowingIsIgnored) {
  const Vector3 impact = Aim(-20, 0);
  Place("A", impact);
  Place("B", impact + Vector3(1.5f, 0, 0));
  Place("C", impact + Vector3(0, 0, -1.5f));
  Frames(1);
  cannon().Shoot();
  engine::Transform* first = &cannon().LastShell()->GetTransform();
  Frames(30);
  cannon().Shoot();
  EXPECT_EQ(bullet().Camera().Follow(), first) << "still the first shell";
  Frames(30);
  EXPECT_TRUE(bulletView().ActiveSelf()) << "one second after the first shot, not restarted";
}

TEST_F(BulletCameraTest, TrackingStopsOnceTheCameraIsBelowMinY) {
  const Vector3 impact = Aim(-20, 0);
  Place("A", impact);
  Place("B", impact + Vector3(1.5f, 0, 0));
  Place("C", impact + Vector3(0, 0, -1.5f));
  Frames(1);
  cannon().Shoot();
  Frames(60);
  ASSERT_TRUE(bulletView().ActiveSelf());
  engine::Transform& cam = bullet().Camera().GetTransform();
  while (cam.Position().y >= 3.0f && cannon().LastShell()) {
    ASSERT_NE(bullet().Camera().Follow(), nullptr) << "followed while above _minY";
    ASSERT_EQ(bullet().Camera().LookAt(), bullet().Camera().Follow());
    Frames(1);
  }
  ASSERT_NE(cannon().LastShell(), nullptr) << "the camera came below _minY with the shell still flying";
  const Vector3 stopped = cam.Position();
  Frames(1);  // the next frame's check
  EXPECT_EQ(bullet().Camera().Follow(), nullptr);
  EXPECT_EQ(bullet().Camera().LookAt(), nullptr);
  Frames(10);
  EXPECT_EQ(cam.Position(), stopped) << "the camera stays where it is";
}

}  // namespace
