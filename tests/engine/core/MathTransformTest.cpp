/*
 * Checks the angle conventions of the math helpers and the world and local poses of Transform
 * against numbers worked out by hand. Angles are in degrees, and a turn about y takes forward
 * towards right. Vectors are compared component by component and rotations as quaternions, because
 * several angle triples can describe one rotation. The last test covers copying: the prepare hook
 * must act on a copy before its creation handler runs.
 */
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component, for angles in degrees as well as for
// positions.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation, whatever the sign of the quaternion.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  // For unit quaternions this dot product is the cosine of half the angle between them, and its
  // sign flips when one is negated. A tolerance of 1e-5 lets through a difference of about half a
  // degree.
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f);
}

TEST(EulerTest, AppliesZThenXThenY) {
  // 90 about y turns forward into right, 90 about x turns forward into down.
  ExpectNear(math::Euler(0, 90, 0) * math::Forward, math::Right);
  ExpectNear(math::Euler(90, 0, 0) * math::Forward, math::Down);
  ExpectNear(math::Euler(0, 0, 90) * math::Right, math::Up);
  const Quaternion q = math::Euler(30, 40, 50);
  // The rightmost factor acts first: 50 about z, then 30 about x, then 40 about y.
  const Quaternion manual = math::AngleAxis(40, math::Up) * math::AngleAxis(30, math::Right) *
                            math::AngleAxis(50, math::Forward);
  ExpectSameRotation(q, manual);
}

TEST(EulerTest, RoundTripsAndReadBackRange) {
  struct Case {
    Vector3 in, out;
  };
  // Read-back angles are brought into [0, 360): -10 becomes 350, and 725 loses two full turns to
  // become 5.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},     {{0, 360, 0}, {0, 0, 0}},          {{45, 725, -5}, {45, 5, 355}},
      {{80, 170, 260}, {80, 170, 260}}, {{0, 0, 359.5f}, {0, 0, 359.5f}},
  };
  for (const Case& c : cases) {
    const Vector3 back = math::ToEuler(math::Euler(c.in));
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    ExpectNear(back, c.out);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // An x beyond 90 reads back as the equivalent rotation with x inside [-90, 90].
  const Vector3 back = math::ToEuler(math::Euler(120, 0, 0));
  // Compared as rotations because the numbers differ: 120 about x is the same rotation as (60,
  // 180, 180).
  ExpectSameRotation(math::Euler(back), math::Euler(120, 0, 0));
  // Straight up keeps the rotation.
  ExpectSameRotation(math::Euler(math::ToEuler(math::Euler(-90, 30, 0))), math::Euler(-90, 30, 0));
}

TEST(EulerTest, WritingBackReadAnglesWithOneChangedKeepsTheOthers) {
  testing_support::TempDir dir;
  Engine e;
  Scene& s = e.CreateScene("S");
  Transform& t = s.CreateObject("T").GetTransform();
  t.SetEulerAngles({-15, 30, 0});
  // Repeating the round trip fifty times would let any leak between the axes build up. The heading
  // goes from 30 to 80, while the elevation of -15 stays put and reads back as 345.
  for (int i = 0; i < 50; ++i) {
    Vector3 a = t.EulerAngles();
    a.y += 1.0f;  // turn, keep elevation and roll
    t.SetEulerAngles(a);
  }
  ExpectNear(t.EulerAngles(), {345, 80, 0});
}

TEST(MathTest, SignedAngleAndLookRotation) {
  // The axis decides the sign: right to up about forward is positive, and swapping the two vectors
  // negates it. A zero vector has no direction and must give 0, not NaN.
  EXPECT_NEAR(math::SignedAngle(math::Right, math::Up, math::Forward), 90.0f, 1e-4f);
  EXPECT_NEAR(math::SignedAngle(math::Up, math::Right, math::Forward), -90.0f, 1e-4f);
  EXPECT_NEAR(math::SignedAngle(Vector3(0), math::Up, math::Forward), 0.0f, 1e-6f);
  // The direction has length √2, so the caller need not normalize it.
  const Quaternion q = math::LookRotation({1, 0, 1});
  ExpectNear(q * math::Forward, math::Normalized({1, 0, 1}));
  ExpectNear(q * math::Up, math::Up);
  ExpectNear(math::ToEuler(q), {0, 45, 0});
  // The offset from the pivot is (0, 0, 1). Turned 90 about y it becomes (1, 0, 0), and adding the
  // pivot gives (2, 0, 0).
  ExpectNear(math::RotatePointAroundPivot({1, 0, 1}, {1, 0, 0}, {0, 90, 0}), {2, 0, 0});
}

class TransformTest : public testing_support::EngineTest {};

TEST_F(TransformTest, ParentChangeKeepsWorldPose) {
  Transform& p = Make("P").GetTransform();
  p.SetPosition({10, 0, 0});
  p.SetEulerAngles({0, 90, 0});
  p.SetLocalScale({2, 2, 2});
  Transform& c = Make("C").GetTransform();
  c.SetPosition({10, 0, 5});
  c.SetParent(&p);
  ExpectNear(c.Position(), {10, 0, 5});
  // C is 5 along world z from P. Undoing P's quarter turn makes that -5 along x, and dividing by
  // P's scale of 2 gives -2.5.
  ExpectNear(c.LocalPosition(), {-2.5f, 0, 0});
  ExpectNear(c.LossyScale(), {1, 1, 1});
  ExpectNear(c.Forward(), math::Forward);
  // The child keeps its local pose, so it follows the parent's move of -10 along x.
  p.SetPosition({0, 0, 0});
  ExpectNear(c.Position(), {0, 0, 5});
  c.SetParent(nullptr);
  ExpectNear(c.Position(), {0, 0, 5});
  EXPECT_EQ(scene->Roots().size(), 2u);
  // With false the local numbers are kept instead of the world pose: the (0, 0, 5) that C had as a
  // root becomes its local position.
  c.SetParent(&p, false);
  ExpectNear(c.LocalPosition(), {0, 0, 5});
  EXPECT_THROW(p.SetParent(&c), Error) << "not under its own child";
}

TEST_F(TransformTest, RotateAroundAndFindAndComponentLookups) {
  Transform& t = Make("T").GetTransform();
  t.SetPosition({1, 0, 0});
  t.RotateAround({0, 0, 0}, math::Up, 90);
  ExpectNear(t.Position(), {0, 0, -1});
  Transform& a = Make("A", &t).GetTransform();
  Make("B", &a);
  EXPECT_EQ(t.Find("A/B"), a.GetChild(0));
  EXPECT_EQ(t.Find("A/C"), nullptr);
  // A scene path begins with the root's own name, while a Transform path begins with a child.
  EXPECT_EQ(scene->Find("T/A/B"), &a.GetChild(0)->GetSceneObject());
  // The search towards the parents starts at the object itself, so B's own Transform is the
  // answer.
  EXPECT_EQ(a.GetChild(0)->GetSceneObject().GetComponentInParent<Transform>(), a.GetChild(0));
}

TEST_F(TransformTest, CopyPrepareRunsBeforeCreation) {
  struct Probe : Component {
    bool preparedAtCreate = false;
    bool prepared = false;
    // Remembers whether the flag was already set when creation ran, which is how the test tells
    // the order of the two.
    void OnCreate() override { preparedAtCreate = prepared; }
  };
  auto tpl = SceneObject::CreateDetached("T");
  tpl->AddComponent<Probe>();
  // The hook receives the copy, not the template, so the template's Probe stays unprepared.
  SceneObject& c = engine->Copy(*tpl, {.prepare = [](SceneObject& o) { o.GetComponent<Probe>()->prepared = true; }});
  EXPECT_TRUE(c.GetComponent<Probe>()->preparedAtCreate);
  EXPECT_FALSE(tpl->GetComponent<Probe>()->IsCreated()) << "the template itself never comes alive";
}

}  // namespace
