// Every target of every shipped level as the player first meets it: in the aiming view at the
// start and in the zoom view's start place, on a portrait phone and in a landscape window, the
// target's whole box is on the screen and clear of every interface panel showing at the time
// (read from the live interface: the counts, the title, the gear, the zoom button, the wheels
// and their readouts, the fire and reload buttons).

#include "LevelFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/cameras/CameraController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vector3;

struct ScreenBox {
  float x0, y0, x1, y1;
  bool behind;  // a corner is behind the camera
};

bool Overlap(const ScreenBox& b, const Rect& r) {
  return b.x0 < r.x + r.width && r.x < b.x1 && b.y0 < r.y + r.height && r.y < b.y1;
}

class TargetsInView : public level_test::LevelFixture {
 protected:
  // The screen box of everything the target at `t` draws.
  ScreenBox Project(engine::Transform& t) {
    const engine::Camera& camera = *engine::Camera::Main();
    ScreenBox box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(), false};
    for (auto* r : t.GetSceneObject().GetComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->GetMesh()) continue;
      const Vector3 lo = r->GetMesh()->BoundsMin(), hi = r->GetMesh()->BoundsMax();
      const engine::Matrix4& w = r->GetTransform().LocalToWorld();
      for (int c = 0; c < 8; ++c) {
        const Vector3 local(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
        const Vector3 s = camera.WorldToScreenPoint(Vector3(w * engine::Vector4(local, 1.0f)));
        if (s.z <= 0) box.behind = true;
        box.x0 = std::min(box.x0, s.x);
        box.y0 = std::min(box.y0, s.y);
        box.x1 = std::max(box.x1, s.x);
        box.y1 = std::max(box.y1, s.y);
      }
    }
    return box;
  }
  std::vector<std::pair<std::string, Rect>> Panels() {
    static const std::vector<std::string> names = {"Level", "People", "Machines", "Shots", "SettingsButton",
                                                   "ZoomButton", "Reach", "Turn", "RotationWheel", "DistanceWheel",
                                                   "FireButton", "ReloadButton"};
    std::vector<std::pair<std::string, Rect>> out;
    for (auto* t : scene->FindAll<engine::RectTransform>(false)) {
      const std::string& name = t->GetSceneObject().Name();
      if (std::find(names.begin(), names.end(), name) == names.end()) continue;
      const Rect r = t->ScreenRect();
      if (r.width > 0 && r.height > 0) out.emplace_back(name, r);
    }
    return out;
  }
  // Checks every target against the screen and the panels in the view now live.
  void CheckTargets(const std::string& where) {
    const float w = static_cast<float>(engine::Screen::Get().Width());
    const float h = static_cast<float>(engine::Screen::Get().Height());
    const auto panels = Panels();
    for (const char* must : {"Level", "People", "Machines", "Shots", "SettingsButton", "ZoomButton"})
      EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [&](const auto& p) { return p.first == must; }))
          << where << ": no panel " << must << " on the screen";
    int targets = 0;
    for (const char* parent : {"Humans", "Mechanisms"}) {
      engine::SceneObject* group = scene->Find(parent);
      ASSERT_NE(group, nullptr) << parent;
      for (int i = 0; i < group->GetTransform().ChildCount(); ++i) {
        engine::Transform& t = *group->GetTransform().GetChild(i);
        const ScreenBox b = Project(t);
        const std::string what = fmt::format("{}: {}", where, t.GetSceneObject().Name());
        ++targets;
        EXPECT_FALSE(b.behind) << what << " is behind the camera";
        EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= w && b.y1 <= h)
            << what << " is not wholly on the screen: [" << b.x0 << ", " << b.y0 << "] - [" << b.x1 << ", " << b.y1
            << "] on " << w << " x " << h;
        for (const auto& [name, r] : panels)
          EXPECT_FALSE(Overlap(b, r)) << what << " is under " << name << ": [" << b.x0 << ", " << b.y0 << "] - ["
                                      << b.x1 << ", " << b.y1 << "] against [" << r.x << ", " << r.y << "] "
                                      << r.width << " x " << r.height;
      }
    }
    EXPECT_GT(targets, 0) << where;
  }
};

struct ViewCase {
  int width, height;
};

class TargetsInEveryView : public TargetsInView, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TargetsInEveryView, EveryTargetIsOnScreenAndClearOfThePanelsInTheAimAndZoomViews) {
  std::vector<std::string> levels;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::SourceDir() / "content" / "levels"))
    if (e.path().extension() == ".json") levels.push_back(e.path().stem().string());
  std::sort(levels.begin(), levels.end());
  ASSERT_GE(levels.size(), 12u);
  for (const std::string& level : levels) {
    Open(level, GetParam().width, GetParam().height);
    Frames(120);  // loaded, the readouts filled and the camera settled
    CheckTargets(level + " aim view");
    auto cameras = scene->FindAll<CameraController>(false);
    ASSERT_EQ(cameras.size(), 1u) << level;
    cameras[0]->SwitchZoom();
    Frames(90);  // the blend into the zoom view is over
    ASSERT_TRUE(cameras[0]->IsZoom());
    CheckTargets(level + " zoom view");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TargetsInEveryView, ::testing::Values(ViewCase{540, 960}, ViewCase{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
