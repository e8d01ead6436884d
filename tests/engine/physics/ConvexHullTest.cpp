#include "PhysicsTestSupport.h"

#include "engine/core/Log.h"
#include "engine/physics/ConvexHullCollider.h"

#include <cmath>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// A square pyramid: base 2 × 2 at y = 0, apex at y = 2, with a point inside that adds nothing.
std::vector<Vector3> Pyramid() {
  return {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}, {0, 0.5f, 0}};
}

class ConvexHullTest : public PhysicsTest {
 protected:
  ConvexHullCollider& Hull(const std::string& name, const Vector3& pos, std::vector<Vector3> points,
                           const Quaternion& rot = Quaternion(1, 0, 0, 0)) {
    SceneObject& o = Make(name);
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetRotation(rot);
    auto& c = o.AddComponent<ConvexHullCollider>();
    c.SetPoints(std::move(points));
    return c;
  }
};

TEST_F(ConvexHullTest, RaysHitTheSlopedFacesOfTheHullNotItsBox) {
  Hull("Pyramid", {0, 0, 10}, Pyramid());
  struct Case {
    const char* name;
    Vector3 origin, direction;
    bool hits;
    Vector3 point;  // expected hit point
  };
  // The face towards -z rises from (y 0, z 9) to the apex (y 2, z 10): z = 9 + y / 2.
  const Case cases[] = {
      {"through the middle of the near face", {0, 1, 0}, {0, 0, 1}, true, {0, 1, 9.5f}},
      {"low on the near face", {0, 0.2f, 0}, {0, 0, 1}, true, {0, 0.2f, 9.1f}},
      {"down onto the apex", {0, 10, 10}, {0, -1, 0}, true, {0, 2, 10}},
      {"down beside the apex, on a face", {0.5f, 10, 10}, {0, -1, 0}, true, {0.5f, 1, 10}},
      // Inside the pyramid's box but outside the pyramid: a box collider would be hit here.
      {"past a corner of the box", {0.9f, 1.8f, 0}, {0, 0, 1}, false, {}},
      {"above the apex", {0, 2.2f, 0}, {0, 0, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = Physics::Raycast(c.origin, c.direction, hit, 100);
    ASSERT_EQ(got, c.hits);
    if (!got) continue;
    EXPECT_EQ(hit.collider->Name(), "Pyramid");
    EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 0.02f);
  }
}

TEST_F(ConvexHullTest, OverlapsFollowTheHullTurnedAndScaled) {
  // Turned 90° about x, the apex points along +z; scaled 2× along its own y, it lies 4 m from
  // the base.
  ConvexHullCollider& c = Hull("Pyramid", {0, 0, 0}, Pyramid(), glm::angleAxis(glm::radians(90.0f), Vector3(1, 0, 0)));
  c.GetTransform().SetLocalScale({1, 2, 1});
  Steps(1);
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    bool found;
  };
  const Case cases[] = {
      {"at the apex, 4 m along +z", {0, 0, 4.2f}, 0.3f, true},
      {"where the unturned apex was", {0, 2, 0}, 0.3f, false},
      {"just off a sloped face", {0, 0.9f, 2.0f}, 0.2f, false},
      {"inside", {0, 0, 1}, 0.1f, true},
      {"far away", {10, 10, 10}, 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Physics::OverlapSphere(k.center, k.radius).size(), k.found ? 1u : 0u);
  }
  // The world box runs from the base (z 0) to the apex (z 4).
  const Bounds b = c.Bounds();
  EXPECT_NEAR(b.Min().z, 0.0f, 1e-3f);
  EXPECT_NEAR(b.Max().z, 4.0f, 1e-3f);
}

TEST_F(ConvexHullTest, ClosestPointLiesOnTheHullOrIsThePointItself) {
  ConvexHullCollider& c = Hull("Pyramid", {5, 0, 0}, Pyramid());
  struct Case {
    Vector3 query, expected;
  };
  const Case cases[] = {
      {{5, 0.5f, 0}, {5, 0.5f, 0}},  // inside
      {{5, 5, 0}, {5, 2, 0}},        // above the apex
      {{5, -3, 0}, {5, 0, 0}},       // under the base
      {{10, 0, 0}, {6, 0, 0}},       // beside the base edge's middle
      {{8, 3, 0}, {5.2f, 1.6f, 0}},  // off the +x face 2x + y = 2: along its normal (2, 1, 0)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.query.x << "," << k.query.y << "," << k.query.z);
    EXPECT_NEAR(glm::length(c.ClosestPoint(k.query) - k.expected), 0.0f, 0.02f);
  }
}

TEST_F(ConvexHullTest, ABodyOnAHullComesToRestOnItsFace) {
  // A box falls onto a flat-topped hull (a frustum) and rests at its top face.
  Hull("Table", {0, 0, 0}, {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}});
  BoxCollider& box = Box("Box", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
  Body(box);
  Steps(150);
  EXPECT_NEAR(box.GetTransform().Position().y, 1.25f, 0.05f);
  EXPECT_NEAR(box.GetTransform().Position().x, 0.0f, 0.05f);
}

TEST_F(ConvexHullTest, PointsWithoutVolumeAreReportedAndLeaveATinyCollider) {
  LogCapture log;
  ConvexHullCollider& flat = Hull("Flat", {0, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
  Steps(1);
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Flat'"), std::string::npos);
  EXPECT_NE(errors[0].find("field 'points'"), std::string::npos);
  EXPECT_LT(flat.Bounds().Size().x, 0.01f);
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 100));
}

}  // namespace

TEST_F(ConvexHullTest, TheWorldBoxIsTheBoxOfTheTurnedScaledPoints) {
  // A wedge off its own origin, so a box centred on the origin or turned as a whole is too big.
  const std::vector<Vector3> wedge = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0.5f}, {0, 0, 0.5f}, {0, 1, 0}, {0, 1, 0.5f}};
  struct Case {
    const char* name;
    Vector3 position, eulerDegrees, scale;
  } cases[] = {
      {"placed", {3, 0, -1}, {0, 0, 0}, {1, 1, 1}},
      {"turned about y", {3, 0, -1}, {0, 30, 0}, {1, 1, 1}},
      {"turned twice and scaled", {0, 2, 5}, {20, 75, 0}, {1.5f, 0.5f, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = Make(c.name);
    o.GetTransform().SetPosition(c.position);
    o.GetTransform().SetEulerAngles(c.eulerDegrees);
    o.GetTransform().SetLocalScale(c.scale);
    auto& hull = o.AddComponent<ConvexHullCollider>();
    hull.SetPoints(wedge);
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& p : wedge) {
      lo = glm::min(lo, o.GetTransform().TransformPoint(p));
      hi = glm::max(hi, o.GetTransform().TransformPoint(p));
    }
    const Bounds b = hull.Bounds();
    EXPECT_NEAR(glm::length(b.Min() - lo), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(b.Max() - hi), 0.0f, 1e-4f);
  }
}
