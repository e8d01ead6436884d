// A level source's "zoom" member: the zoom view starts over the ground point it names, at its
// height, turned as the cannon is; a wrong member stops the generator with the member named.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "SourceFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class ZoomStartTest : public author_test::SourceTest {
 protected:
  static std::string Source(const std::string& cannon, const std::string& zoom) {
    return fmt::format(R"({{"cannon": {}, {} "targets": [{{"kind": "person", "position": [0, 0, 40]}}]}})", cannon,
                       zoom.empty() ? "" : "\"zoom\": " + zoom + ",");
  }
};

TEST_F(ZoomStartTest, TheZoomViewLooksDownAtThePointNamedFromItsHeight) {
  struct Case {
    const char* cannon;
    const char* zoom;
    Vector3 look;
    float height;
  } cases[] = {
      {R"({"position": [0, 0, 0]})", R"({"at": [6, 0, 55], "height": 40})", {6, 0, 55}, 40},
      {R"({"position": [3, 0, -4], "yaw": -25})", R"({"at": [-12, 0, 48], "height": 30})", {-12, 0, 48}, 30},
      {R"({"position": [0, 0, 0], "yaw": 40})", R"({"at": [20, 0, 30]})", {20, 0, 30}, 34},
      // No member: the rig's own place, 40 m ahead of the cannon.
      {R"({"position": [0, 0, 0]})", "", {0, 0, 40}, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.cannon, c.zoom));
    const std::string text = author::GenerateLevel(*engine, Source(c.cannon, c.zoom), "z.json");
    auto scene = SceneFiles::ReadScene(*engine, text, "Zoom", 0, "z.json");
    ASSERT_NE(scene, nullptr);
    SceneObject* view = scene->Find("Cannon Rig/View Rig/Zoom View");
    ASSERT_NE(view, nullptr);
    const Transform& t = view->GetTransform();
    const Vector3 at = t.Position(), forward = t.Forward();
    ASSERT_LT(forward.y, -0.5f) << "the view looks down";
    EXPECT_NEAR(at.y, c.height, 0.05f);
    const Vector3 ground = at + forward * (-at.y / forward.y);
    EXPECT_NEAR(ground.x, c.look.x, 0.3f);
    EXPECT_NEAR(ground.z, c.look.z, 0.3f);
    // Turned as the cannon: its right stays level and at right angles to the cannon's aim.
    const Vector3 cannonForward = scene->Find("Cannon Rig")->GetTransform().Forward();
    EXPECT_NEAR(t.Right().y, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(t.Right(), cannonForward), 0.0f, 1e-3f);
  }
}

TEST_F(ZoomStartTest, AWrongZoomMemberNamesIt) {
  struct Case {
    const char* zoom;
    const char* message;
  } cases[] = {
      {R"({"height": 5})", "z.json: zoom: 'height': 5 is outside 10 .. 120"},
      {R"({"at": [1, 2]})", "z.json: zoom: 'at': expected [x, y, z]"},
      {R"({"look": [1, 0, 2]})", "z.json: zoom: 'look': unknown member"},
      {"7", "z.json: zoom: expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    try {
      author::GenerateLevel(*engine, Source(R"({"position": [0, 0, 0]})", c.zoom), "z.json");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
