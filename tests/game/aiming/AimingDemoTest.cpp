// The aiming demo scene from its content file, played with its committed input script through
// the input queues, as `salvo --scene AimingDemo --input content/input/AimingDemo.input` does.

#include "tests/support/SaveStore.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputScript.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/aiming/Trajectory.h"

namespace {

class AimingDemo : public testing_support::StoreTest {
 protected:
  AimingDemo() {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
    engine::Application::SetPersistentDataPath(temp.Path());
    engine::Application::SetEditor(true);
    eng.UseFixedFrameTime();
    engine::SceneFiles::InstallSceneBuilder(eng);
    eng.SetAllowScenesOutsideBuildList(true);
    eng.GetModule<engine::Screen>().SetSize(540, 960);
    engine::InputPlayback::Of(eng);
    eng.LoadSceneNow("AimingDemo");
    cannon = eng.FindObjectOfType<Cannon>();
  }
  ~AimingDemo() override { engine::Application::SetEditor(false); }

  engine::Engine eng;
  Cannon* cannon = nullptr;
};

}  // namespace

TEST_F(AimingDemo, TheScriptTurnsBothWheelsAndFires) {
  ASSERT_NE(cannon, nullptr);
  int shots = 0;
  cannon->onShoot.Add([&](Projectile*) { ++shots; });
  engine::InputPlayback::Of(eng).Play(
      engine::InputScript::Load(testing_support::SourceDir() / "content/input/AimingDemo.input"));
  eng.RunFrames(200);
  EXPECT_EQ(shots, 1) << "the touch on the fire button's collider fired";
  // A turn and a quarter of the turning wheel (10 degrees of turn per full turn, a little less
  // at the wheel's depth), two thirds of the elevation wheel (15 per turn) from 20 degrees.
  const float turn = cannon->RotatedTranform()->EulerAngles().y;
  EXPECT_GT(turn, 11.0f);
  EXPECT_LT(turn, 12.5f);
  const float elevation = cannon->CannonTransform()->LocalEulerAngles().x;
  EXPECT_GT(elevation, 9.0f);
  EXPECT_LT(elevation, 11.0f);
  EXPECT_NE(cannon->LastShell(), nullptr);
  // The crosshair sits 100 units above the predicted impact point.
  auto* trajectory = cannon->GetSceneObject().GetComponent<Trajectory>();
  engine::SceneObject* crosshair = nullptr;
  for (const auto& r : eng.ActiveScene()->Roots())
    if (r->Name() == "Crosshair") crosshair = r.get();
  ASSERT_NE(crosshair, nullptr);
  EXPECT_NEAR(glm::length(crosshair->GetTransform().Position() - (trajectory->ImpactPoint() + engine::Vector3(0, 100, 0))),
              0.0f, 1e-3f);
}

TEST_F(AimingDemo, TouchAreasFollowTheWheelModelsWhenTheScreenChangesSize) {
  eng.RunFrames(2);
  auto* wheel = eng.FindObjectOfType<RotationSteeringWheelUI>();
  engine::Transform* model = nullptr;
  for (const auto& r : eng.ActiveScene()->Roots())
    if (r->Name() == "Cannon") model = r->GetTransform().Find("RotationWheelPoint");
  ASSERT_TRUE(wheel && model);
  auto over = [&] {
    const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(model->Position());
    const engine::Vector3 c = wheel->ScreenCenter();
    return glm::length(engine::Vector2(s.x - c.x, s.y - c.y));
  };
  EXPECT_LT(over(), 0.01f);
  eng.GetModule<engine::Screen>().SetSize(1280, 720);  // a desktop window, landscape
  eng.RunFrames(2);
  EXPECT_LT(over(), 0.01f);
  const engine::Vector3 c = wheel->ScreenCenter();
  EXPECT_LT(c.x, 640.0f);
  EXPECT_LT(c.y, 720.0f);
}
