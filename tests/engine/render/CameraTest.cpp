#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

class CameraProjection : public testing_support::EngineTest {
 protected:
  Camera& MakeCamera(const Vector3& pos, const Vector3& euler, float fov = 60) {
    SceneObject& o = Make("Camera");
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetEulerAngles(euler);
    auto& c = o.AddComponent<Camera>();
    c.SetFieldOfView(fov);
    return c;
  }
};

TEST_F(CameraProjection, KnownPoints) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 90);
  const float w = 540, h = 960;
  // Straight ahead: the centre of the screen, z the distance.
  Vector3 s = cam.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(s.x, w / 2, 1e-3);
  EXPECT_NEAR(s.y, h / 2, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-5);
  // 45 degrees up with a 90-degree view: the top edge; right is +x, up is +y (bottom-left origin).
  s = cam.WorldToScreenPoint({0, 10, 10});
  EXPECT_NEAR(s.y, h, 1e-2);
  s = cam.WorldToScreenPoint({1, -1, 10});
  EXPECT_GT(s.x, w / 2);
  EXPECT_LT(s.y, h / 2);
  // A camera turned 90 degrees about y looks along world +x.
  Camera& turned = MakeCamera({0, 0, 0}, {0, 90, 0}, 90);
  s = turned.WorldToScreenPoint({7, 0, 0});
  EXPECT_NEAR(s.x, w / 2, 1e-3);
  EXPECT_NEAR(s.z, 7, 1e-5);
  EXPECT_EQ(Camera::Main(), &cam);  // the first main camera
}

TEST_F(CameraProjection, ScreenPointsAndRaysAreExactInversesOfTheProjection) {
  struct Case {
    Vector3 pos, euler;
    float fov;
    int width, height;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, 540, 960},
      {{3, 12, -20}, {35, 10, 0}, 40, 540, 960},
      {{-5, 2, 7}, {10, 200, 15}, 75, 1280, 720},
      {{100, 50, 100}, {80, 300, 0}, 25, 333, 777},
  };
  const Vector3 points[] = {{0, 0, 5}, {3, -2, 40}, {-10, 4, 12}, {0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    engine->GetModule<Screen>().SetSize(c.width, c.height);
    Camera& cam = MakeCamera(c.pos, c.euler, c.fov);
    for (const Vector3& local : points) {
      // A point in front of this camera.
      const Vector3 world = cam.GetTransform().TransformPoint(local);
      const Vector3 s = cam.WorldToScreenPoint(world);
      EXPECT_NEAR(s.z, local.z, 1e-3);
      const Vector3 back = cam.ScreenToWorldPoint(s);
      EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << c.fov << " " << local.x;
      // The ray through the point's screen position passes through the point.
      const Ray r = cam.ScreenPointToRay(s);
      EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
      const float along = glm::dot(world - r.origin, r.direction);
      EXPECT_GT(along, 0.0f);
      EXPECT_NEAR(glm::distance(r.GetPoint(along), world), 0.0f, 2e-3f);
    }
    // And screen points go to rays whose points project back onto them, on the near plane too.
    for (const Vector2 px : {Vector2(0, 0), Vector2(c.width * 0.3f, c.height * 0.9f), Vector2(c.width, c.height)}) {
      const Ray r = cam.ScreenPointToRay(px);
      EXPECT_NEAR(cam.WorldToScreenPoint(r.origin).z, cam.NearClipPlane(), 1e-4);
      for (float d : {0.0f, 1.0f, 50.0f}) {
        const Vector3 s = cam.WorldToScreenPoint(r.GetPoint(d));
        EXPECT_NEAR(s.x, px.x, 0.02f);
        EXPECT_NEAR(s.y, px.y, 0.02f);
      }
    }
  }
}

TEST_F(CameraProjection, MainCameraIsTheFirstActiveOneFlaggedMain) {
  Camera& a = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera& b = MakeCamera({0, 0, 0}, {0, 0, 0});
  a.SetMain(false);
  EXPECT_EQ(Camera::Main(), &b);
  b.GetSceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  a.SetMain(true);
  EXPECT_EQ(Camera::Main(), &a);
}
