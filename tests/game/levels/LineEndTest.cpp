// The end of the flight line in Level 2, where the targets stand in front of it: the mark that
// shows it is drawn on the interface over them, exactly while the line shows.

#include "LevelFixture.h"
#include "engine/physics/Physics.h"
#include "engine/render/DecalProjector.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiModule.h"
#include "game/aiming/Crosshair.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/Trajectory.h"
#include "game/cameras/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ScreenCase {
  int width, height;
};

class LineEnd : public level_test::LevelFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  LineEnd() : LevelFixture("Level2", GetParam().width, GetParam().height) {}
  engine::Image* Mark() {
    engine::SceneObject* o = scene->Find("Level Canvas/Line End");
    return o ? o->GetComponent<engine::Image>() : nullptr;
  }
  bool MarkShown() {
    engine::Image* m = Mark();
    return m && m->IsActiveAndEnabled();
  }
};

TEST_P(LineEnd, AMarkOverTheTargetsShowsWhereTheLineEndsWhileTheLineShows) {
  Frames(120);  // loaded: the line shows
  const Trajectory& trajectory = One<Trajectory>();
  ASSERT_TRUE(trajectory.LineShown());
  engine::Camera& camera = *engine::Camera::Main();
  // Aim a little short, until the targets stand in front of the line's end as the camera sees
  // it: the line alone would seem to end on them.
  const auto hidden = [&] {
    const engine::Vector3 eye = camera.GetTransform().Position(), end = trajectory.ImpactPoint();
    engine::RaycastHit hit;
    return engine::Physics::Raycast(eye, glm::normalize(end - eye), hit, glm::length(end - eye) - 0.5f);
  };
  auto& elevation = One<DistanceSteeringWheelUI>();
  for (int i = 0; i < 60 && !hidden(); ++i) elevation.SetValue(elevation.Value() + 0.5f);
  Frames(1);
  ASSERT_TRUE(hidden()) << "no aim near the start where the targets hide the line's end";
  const engine::Vector3 end = trajectory.ImpactPoint();

  ASSERT_NE(Mark(), nullptr) << "the level canvas has a mark for the line's end";
  EXPECT_TRUE(MarkShown());
  const engine::Vector3 seen = camera.WorldToScreenPoint(end);
  const engine::Rect r = Mark()->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_NEAR(r.x + r.width / 2, seen.x, 1.0f);
  EXPECT_NEAR(r.y + r.height / 2, seen.y, 1.0f);
  const float side = std::min(GetParam().width, GetParam().height);
  EXPECT_GT(r.width, 0.04f * side) << "big enough to see";
  EXPECT_LT(r.width, 0.1f * side) << "small enough to hide nothing";
  const auto drawn = engine::UiModule::Of(*engine).GraphicsInDrawOrder();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Mark()), drawn.end()) << "drawn on the interface, over the 3D view";
  EXPECT_NE(engine::UiModule::Of(*engine).GraphicAt({seen.x, seen.y}), Mark()) << "it takes no touches";

  TouchObject("Cannon Rig/Cannon/FireButton");
  EXPECT_FALSE(trajectory.LineShown());
  EXPECT_FALSE(MarkShown()) << "gone with the line at the shot";
  Frames(180);  // reloaded
  ASSERT_TRUE(trajectory.LineShown());
  EXPECT_TRUE(MarkShown());

  One<CameraController>().SwitchZoom();
  Frames(2);
  EXPECT_FALSE(MarkShown()) << "the zoom view has the crosshair instead";
  EXPECT_TRUE(One<Crosshair>().GetComponent<engine::DecalProjector>()->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Screens, LineEnd, ::testing::Values(ScreenCase{540, 960}, ScreenCase{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
