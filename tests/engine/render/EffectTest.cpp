/*
 * Plays a timed effect on a copy of a detached template and checks it midway and around its end.
 * The other test sets a renderer's mesh by name through the registered field while the object is
 * inactive, then activates it. Known names must give a mesh at once, an unknown one a logged error
 * and no mesh.
 */
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Effect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

class EffectTest : public testing_support::EngineTest {};

TEST_F(EffectTest, CopyGrowsFadesAndRemovesItself) {
  auto templ = SceneObject::CreateDetached("Flash");
  templ->GetTransform().SetLocalScale({2, 2, 2});
  auto& fx = templ->AddComponent<Effect>();
  fx.SetDuration(0.5f);
  fx.SetStartScale(0.5f);
  fx.SetEndScale(3.0f);
  fx.SetStartColor(Color(1, 1, 0, 1));
  fx.SetEndColor(Color(1, 0, 0, 0));
  templ->AddComponent<MeshRenderer>(Mesh::Sphere());

  SceneObject& copy = engine->Copy(*templ, {.position = Vector3(0, 1, 0)});
  // The copy destroys itself during the test, so its end is read from this Ref, not from the plain
  // reference.
  Ref<SceneObject> ref(&copy);
  auto* mesh = copy.GetComponent<MeshRenderer>();
  EXPECT_NEAR(copy.GetTransform().LocalScale().x, 1.0f, 1e-5);  // starts at half its own size
  EXPECT_EQ(mesh->GetColor(), Color(1, 1, 0, 1));
  Frames(15);  // a quarter second
  // 15 frames of 1/60 s are half of the 0.5 s duration: the factor is 0.5 + 2.5 * 0.5 = 1.75, and
  // times the template's 2 gives 3.5.
  EXPECT_NEAR(copy.GetTransform().LocalScale().x, 2 * (0.5f + 2.5f * 0.5f), 1e-3);
  EXPECT_NEAR(mesh->GetColor().a, 0.5f, 1e-3);
  EXPECT_NEAR(mesh->GetColor().g, 0.5f, 1e-3);
  // 29 frames make 0.483 s, just short of the duration; two more make 0.517 s, past it.
  Frames(14);
  EXPECT_TRUE(ref);
  Frames(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(templ->GetTransform().LocalScale(), Vector3(2, 2, 2));  // the template is untouched
}

TEST_F(EffectTest, FileFieldsNameBuiltInMeshes) {
  const TypeInfo* type = Registry::Find("MeshRenderer");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("mesh"), nullptr);
  for (const char* name : {"Box", "Sphere", "Cylinder", "Capsule", "Plane"}) {
    SceneObject& o = Make(name);
    // Inactive first, so that the name is in the field before the renderer becomes active.
    o.SetActive(false);
    auto& r = static_cast<MeshRenderer&>(o.AddComponent(type->CreateComponent()));
    *type->FindField("mesh")->Get<std::string>(r) = name;
    o.SetActive(true);
    ASSERT_NE(r.GetMesh(), nullptr) << name;
    EXPECT_EQ(r.GetMesh()->Name(), name);
    EXPECT_FALSE(r.GetMesh()->Indices().empty());
  }
  // Capturing starts after the valid names, so the one error counted below belongs to the unknown
  // name.
  LogCapture log;
  SceneObject& o = Make("Odd");
  o.SetActive(false);
  auto& r = static_cast<MeshRenderer&>(o.AddComponent(type->CreateComponent()));
  *type->FindField("mesh")->Get<std::string>(r) = "Teapot";
  o.SetActive(true);
  EXPECT_EQ(r.GetMesh(), nullptr);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Odd"), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("Teapot"), std::string::npos);
  Frames(1);  // a renderer with no mesh draws nothing
}
