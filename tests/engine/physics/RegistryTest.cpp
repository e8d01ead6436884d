/*
 * Creates physics components by registered name with fields from JSON and checks that the values
 * arrive, that the shapes and the body on one object find each other, and that the joint types
 * expose the fields that files refer to. FromFile does the lookup, filling and attaching for each
 * component.
 */
#include "PhysicsTestSupport.h"

#include "engine/assets/FieldJson.h"
#include "engine/physics/HingeJoint.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Builds a component the way a scene file does: by registered name, fields from JSON, then
// attached to a live object.
Component& FromFile(SceneObject& o, const char* type, const char* fields) {
  const TypeInfo* info = Registry::Find(type);
  // An unknown name ends the test with a message that tells which type is missing, before the null
  // pointer is used.
  if (!info) throw std::runtime_error(std::string("not registered: ") + type);
  std::unique_ptr<Component> c = info->CreateComponent();
  ReferenceResolver resolver;
  json::ReadFields(*info, info->CastFromComponent(c.get()), Json::parse(fields), resolver);
  // The fields are set before the component joins the object, so it is attached with its final
  // values.
  return o.AddComponent(std::move(c));
}

TEST_F(PhysicsTest, ComponentsLoadTheirEditorFieldsFromFiles) {
  SceneObject& ground = Make("Ground");
  ground.GetTransform().SetPosition({0, -0.5f, 0});
  FromFile(ground, "BoxCollider", R"({"size": [20, 1, 20]})");
  SceneObject& piece = Make("Piece");
  piece.GetTransform().SetPosition({0, 3, 0});
  // 126 has bits 1 to 6 set, and the check below holds it equal to FreezeAll. A change to the flag
  // values would alter what stored numbers mean and fail here.
  auto& body = static_cast<Rigidbody&>(FromFile(
      piece, "Rigidbody",
      R"({"mass": 3, "drag": 0.5, "angularDrag": 0.1, "isKinematic": true, "useGravity": false, "constraints": 126,
          "continuousCollision": false})"));
  auto& sphere = static_cast<SphereCollider&>(FromFile(piece, "SphereCollider", R"({"radius": 0.25, "isTrigger": true, "center": [0, 0.5, 0]})"));
  auto& capsule = static_cast<CapsuleCollider&>(FromFile(piece, "CapsuleCollider", R"({"radius": 0.3, "height": 1.5, "direction": 0})"));
  EXPECT_EQ(body.Mass(), 3.0f);
  EXPECT_EQ(body.Drag(), 0.5f);
  EXPECT_EQ(body.AngularDrag(), 0.1f);
  EXPECT_TRUE(body.IsKinematic());
  EXPECT_FALSE(body.UseGravity());
  EXPECT_EQ(body.Constraints(), static_cast<std::uint32_t>(FreezeAll));
  EXPECT_FALSE(body.ContinuousCollision());
  EXPECT_TRUE(sphere.IsTrigger());
  EXPECT_EQ(sphere.Center(), Vector3(0, 0.5f, 0));
  // Direction 0 lays the capsule along x. The height includes the round ends, so x measures 1.5,
  // and y twice the radius, 0.6.
  EXPECT_NEAR(capsule.Bounds().Size().x, 1.5f, 1e-5f);
  EXPECT_NEAR(capsule.Bounds().Size().y, 0.6f, 1e-5f);
  EXPECT_EQ(sphere.AttachedRigidbody(), &body);
  Steps(10);
  EXPECT_FLOAT_EQ(piece.GetTransform().Position().y, 3.0f);  // kinematic: stays
  ASSERT_NE(Registry::Find("HingeJoint"), nullptr);
  // Fields are looked up by their text names, so a renamed or unregistered one gives null and
  // fails here.
  for (const char* f : {"connectedBody", "anchor", "axis", "useLimits", "minAngle", "maxAngle"})
    EXPECT_NE(Registry::Find("HingeJoint")->FindField(f), nullptr) << f;
  for (const char* f : {"swing1Limit", "swing2Limit", "twistLimit"})
    EXPECT_NE(Registry::Find("ConeJoint")->FindField(f), nullptr) << f;
  EXPECT_NE(Registry::Find("FixedJoint"), nullptr);
}

}  // namespace
