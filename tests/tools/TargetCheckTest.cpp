// The authoring tools refuse an animated target whose collider is not on its own object, and
// every committed prefab keeps to that.

#include "engine/core/Error.h"
#include "tests/support/TestSupport.h"
#include "tools/author/TargetCheck.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::Json;

TEST(TargetCheck, AnAnimatedTargetWithoutItsOwnColliderIsRefusedByName) {
  struct Case {
    const char* name;
    const char* root;
    const char* refused;  // the object named in the message, or null when the prefab passes
  } cases[] = {
      {"colliders on the children only",
       R"({"name": "Wreck", "components": [{"type": "AnimationDamagable"}],
           "children": [{"name": "Hull", "components": [{"type": "BoxCollider"}]}]})",
       "'Wreck'"},
      {"a target further down",
       R"({"name": "Convoy", "children": [{"name": "Tank", "components": [{"type": "Animator"}, {"type": "AnimationDamagable"}]}]})",
       "'Convoy/Tank'"},
      {"its own hull", R"({"name": "Tank", "components": [{"type": "AnimationDamagable"}, {"type": "ConvexHullCollider"}]})",
       nullptr},
      {"a ragdoll's colliders are its limbs",
       R"({"name": "Person", "components": [{"type": "RagdollDamagable"}],
           "children": [{"name": "Pelvis", "components": [{"type": "BoxCollider"}]}]})",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.refused) {
      EXPECT_NO_THROW(author::CheckAnimatedTargets(Json::parse(c.root), "Fixture"));
      continue;
    }
    try {
      author::CheckAnimatedTargets(Json::parse(c.root), "Fixture");
      ADD_FAILURE() << "not refused";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find("prefab 'Fixture'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
    }
  }
}

TEST(TargetCheck, EveryCommittedPrefabKeepsItsTargetsFindableOnlyWhileAlive) {
  const auto dir = testing_support::SourceDir() / "content" / "prefabs";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path());
    const Json doc = Json::parse(in);
    ASSERT_TRUE(doc.contains("root"));
    EXPECT_NO_THROW(author::CheckAnimatedTargets(doc["root"], e.path().stem().string()));
    ++files;
  }
  EXPECT_GT(files, 10);
}
