#include "PhysicsTestSupport.h"

#include "engine/physics/ConeJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

TEST_F(PhysicsTest, AHingeToTheWorldHoldsItsAnchorAndItsLimits) {
  for (bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "limited to 30 degrees" : "free");
    const float z = limited ? 10.0f : 0.0f;
    auto& bar = Box("Bar", {1, 5, z}, {2, 0.2f, 0.2f});
    Body(bar);
    auto& hinge = bar.GetSceneObject().AddComponent<HingeJoint>();
    hinge.SetAnchor({-1, 0, 0});
    hinge.SetAxis({0, 0, 1});
    if (limited) {
      hinge.SetUseLimits(true);
      hinge.SetLimits(-30, 30);
    }
    const Transform& t = bar.GetTransform();
    float maxDroop = 0, droop = 0;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      const Vector3 right = t.Right();
      droop = std::atan2(-right.y, right.x) * Rad2Deg;
      maxDroop = std::max(maxDroop, droop);
      ASSERT_NEAR(glm::length(t.TransformPoint({-1, 0, 0}) - Vector3(0, 5, z)), 0.0f, 0.03f);
    }
    if (limited) {
      EXPECT_LT(maxDroop, 33.0f);
      EXPECT_NEAR(droop, 30.0f, 2.0f);
      EXPECT_NEAR(std::abs(hinge.Angle()), 30.0f, 2.0f);
    } else {
      EXPECT_GT(maxDroop, 80.0f);  // swings well past the limit
    }
    engine->DestroyImmediate(bar.GetSceneObject());
  }
}

TEST_F(PhysicsTest, AKinematicRagdollHoldsItsPoseAndFallsApartOnlyAtItsJoints) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto& pelvis = Box("Pelvis", {0, 3, 0}, {0.6f, 1, 0.4f});
  auto& leg = Box("Leg", {0, 2, 0}, {0.3f, 1, 0.3f}, 0, &pelvis.GetTransform());
  auto& arm = Box("Arm", {0.8f, 3.3f, 0}, {1, 0.25f, 0.25f}, 0, &pelvis.GetTransform());
  auto& pelvisBody = Body(pelvis, 10);
  auto& legBody = Body(leg, 3);
  auto& armBody = Body(arm, 2);
  auto& knee = leg.GetSceneObject().AddComponent<ConeJoint>();
  knee.SetConnectedBody(&pelvisBody);
  knee.SetAnchor({0, 0.5f, 0});
  knee.SetAxis({0, 1, 0});
  auto& shoulder = arm.GetSceneObject().AddComponent<HingeJoint>();
  shoulder.SetConnectedBody(&pelvisBody);
  shoulder.SetAnchor({-0.5f, 0, 0});
  shoulder.SetAxis({0, 0, 1});
  for (Rigidbody* b : {&pelvisBody, &legBody, &armBody}) {
    b->SetIsKinematic(true);
    b->SetUseGravity(false);
  }
  Steps(20);
  EXPECT_FALSE(knee.IsActive());
  EXPECT_FLOAT_EQ(leg.GetTransform().Position().y, 2.0f);
  EXPECT_FLOAT_EQ(pelvis.GetTransform().Position().y, 3.0f);
  for (Rigidbody* b : {&pelvisBody, &legBody, &armBody}) {
    b->SetIsKinematic(false);
    b->SetUseGravity(true);
  }
  pelvisBody.AddForce({300, 0, 0});
  Steps(150);
  EXPECT_TRUE(knee.IsActive());
  EXPECT_TRUE(shoulder.IsActive());
  EXPECT_LT(pelvis.GetTransform().Position().y, 1.0f);  // it fell
  EXPECT_GT(pelvis.GetTransform().Position().x, 0.05f);  // and got its push
  const auto gap = [](const Collider& a, Vector3 anchorA, const Collider& b, Vector3 anchorB) {
    return glm::length(a.GetTransform().TransformPoint(anchorA) - b.GetTransform().TransformPoint(anchorB));
  };
  EXPECT_LT(gap(leg, {0, 0.5f, 0}, pelvis, {0, -0.5f, 0}), 0.05f);
  EXPECT_LT(gap(arm, {-0.5f, 0, 0}, pelvis, {0.3f, 0.3f, 0}), 0.05f);
  // The children's transforms report their simulated poses, not poses dragged along by the parent.
  EXPECT_NEAR(glm::length(leg.GetTransform().Position() - legBody.Position()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(arm.GetTransform().Position() - armBody.Position()), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, AFixedJointKeepsTwoBodiesTogether) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto& a = Box("A", {0, 3, 0}, {1, 1, 1});
  auto& b = Box("B", {1.5f, 3, 0}, {1, 1, 1});
  auto& ba = Body(a);
  Body(b);
  b.GetSceneObject().AddComponent<FixedJoint>().SetConnectedBody(&ba);
  Steps(150);
  EXPECT_NEAR(glm::length(a.GetTransform().Position() - b.GetTransform().Position()), 1.5f, 0.02f);
  EXPECT_LT(a.GetTransform().Position().y, 1.0f);
}

}  // namespace

// The world lists each joint under the bodies it joins: a body that arrives late, a body
// swapped for another and a body that goes must each reach their own joints.
TEST_F(PhysicsTest, AJointFollowsItsBodiesComingSwappedAndGoing) {
  auto& anchorA = Box("AnchorA", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
  auto& anchorB = Box("AnchorB", {10, 5, 0}, {0.2f, 0.2f, 0.2f});
  Body(anchorA).SetIsKinematic(true);
  Body(anchorB).SetIsKinematic(true);
  auto& bob = Box("Bob", {0, 4, 0}, {0.2f, 0.2f, 0.2f});
  // The joint comes first, its own body after it.
  auto& joint = bob.GetSceneObject().AddComponent<FixedJoint>();
  joint.SetConnectedBody(anchorA.AttachedRigidbody());
  Steps(1);
  EXPECT_FALSE(joint.IsActive()) << "no body of its own yet";
  Body(bob);
  Steps(30);
  EXPECT_TRUE(joint.IsActive());
  EXPECT_NEAR(bob.GetTransform().Position().y, 4.0f, 0.05f) << "held under the first anchor";

  // Swapped for the other anchor (moved beside it first, as a joint takes its frame where the
  // bodies stand).
  bob.GetTransform().SetPosition({10, 4, 0});
  joint.SetConnectedBody(anchorB.AttachedRigidbody());
  Steps(30);
  EXPECT_NEAR(bob.GetTransform().Position().x, 10.0f, 0.05f);
  EXPECT_NEAR(bob.GetTransform().Position().y, 4.0f, 0.05f);
  // The first anchor going changes nothing; with the second gone the joint holds to the world.
  engine->DestroyImmediate(anchorA.GetSceneObject());
  Steps(30);
  EXPECT_NEAR(bob.GetTransform().Position().y, 4.0f, 0.05f);
  engine->DestroyImmediate(anchorB.GetSceneObject());
  Steps(30);
  EXPECT_TRUE(joint.IsActive());
  EXPECT_NEAR(bob.GetTransform().Position().y, 4.0f, 0.05f);
  // Its own body going takes it out of the simulation.
  engine->DestroyImmediate(*bob.AttachedRigidbody());
  Steps(1);
  EXPECT_FALSE(joint.IsActive());
}
