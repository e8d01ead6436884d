/*
 * Builds an Outline by type name through the registry, fills it from JSON and attaches it, then
 * checks that its shown state follows both its own enabled flag and its object's active flag.
 */
#include "engine/assets/FieldJson.h"
#include "engine/assets/Registry.h"
#include "engine/render/Outline.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

class OutlineTest : public testing_support::EngineTest {};

TEST_F(OutlineTest, ReadsItsFieldsAndShowsOnlyWhileEnabledOnAnActiveObject) {
  const TypeInfo* info = Registry::Find("Outline");
  ASSERT_NE(info, nullptr);
  std::unique_ptr<Component> c = info->CreateComponent();
  ReferenceResolver resolver;
  json::ReadFields(*info, info->CastFromComponent(c.get()), Json::parse(R"({"color": [0, 1, 0, 1], "width": 6})"),
                   resolver);
  SceneObject& target = Make("Target");
  // The move hands the component over and leaves c empty, so from here on it is reached through
  // this reference.
  auto& outline = static_cast<Outline&>(target.AddComponent(std::move(c)));
  EXPECT_EQ(outline.GetColor(), Color(0, 1, 0, 1));
  EXPECT_EQ(outline.Width(), 6.0f);
  EXPECT_TRUE(outline.IsShown());
  outline.SetEnabled(false);
  EXPECT_FALSE(outline.IsShown());
  outline.SetEnabled(true);
  target.SetActive(false);
  EXPECT_FALSE(outline.IsShown());
  target.SetActive(true);
  EXPECT_TRUE(outline.IsShown());
  // A negative width is clamped, not rejected: -3 reads back as 0.
  outline.SetWidth(-3);
  EXPECT_EQ(outline.Width(), 0.0f);

  SceneObject& copy = engine->Copy(target);  // templates of targets carry it along
  ASSERT_NE(copy.GetComponent<Outline>(), nullptr);
  EXPECT_EQ(copy.GetComponent<Outline>()->GetColor(), Color(0, 1, 0, 1));
}
