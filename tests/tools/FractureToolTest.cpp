#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/FractureChunk.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestSupport.h"
#include "tools/author/BrokenBuilding.h"
#include "tools/author/LevelSource.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class FractureToolTest : public testing_support::EngineTest {};

TEST_F(FractureToolTest, ABuildingsPiecesAreWholeObjectsFillingItsParts) {
  SceneObject& building = Make("Tower");
  std::vector<author::BuildingPart> parts(2);
  parts[0].name = "Wall";
  parts[0].center = {0, 1.5f, 0};
  parts[0].size = {4, 3, 0.3f};
  parts[0].pieces = 12;
  parts[1].name = "Floor";
  parts[1].center = {0, 3.15f, 1};
  parts[1].size = {4, 0.3f, 2};
  parts[1].pieces = 6;
  parts[1].seed = 9;
  const author::BrokenBuildingStats stats = author::AddBrokenParts(building, parts);
  EXPECT_EQ(stats.pieces, 18);
  // One object per part, holding that part's pieces.
  ASSERT_EQ(building.ChildCount(), 2u);
  EXPECT_EQ(building.GetTransform().GetChild(0)->GetSceneObject().ChildCount(), 12u);
  EXPECT_EQ(stats.shapes.size(), 18u);
  const float volume = 4 * 3 * 0.3f + 4 * 0.3f * 2;
  EXPECT_NEAR(stats.volume, volume, 0.01f * volume);
  float chunks = 0;
  for (Rigidbody* body : building.GetComponentsInChildren<Rigidbody>()) {
    SceneObject* piece = &body->GetSceneObject();
    SCOPED_TRACE(piece->Name());
    auto* collider = piece->GetComponent<ConvexHullCollider>();
    auto* chunk = piece->GetComponent<FractureChunk>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(chunk, nullptr);
    ASSERT_NE(piece->GetComponent<Rigidbody>(), nullptr);
    ASSERT_NE(piece->GetComponent<MeshRenderer>(), nullptr);
    ASSERT_NE(piece->GetComponent<MeshRenderer>()->GetMesh(), nullptr);  // its own shape, not a primitive
    EXPECT_EQ(piece->GetComponent<MeshRenderer>()->GetMesh()->Vertices().size(), collider->Points().size());
    EXPECT_TRUE(piece->GetComponent<Rigidbody>()->IsKinematic());
    chunks += chunk->Volume();
    // Every piece lies within its part's box.
    Bounds b{piece->GetTransform().Position(), Vector3(0.0f)};
    for (const Vector3& p : collider->Points()) b.Encapsulate(piece->GetTransform().TransformPoint(p));
    const bool inWall = b.Min().z >= -0.151f && b.Max().z <= 0.151f && b.Min().y >= -0.001f && b.Max().y <= 3.001f;
    const bool inFloor = b.Min().y >= 2.999f && b.Max().y <= 3.301f && b.Min().z >= -0.001f;
    EXPECT_TRUE(inWall || inFloor);
  }
  EXPECT_NEAR(chunks, volume, 0.01f * volume);
  // The pieces are solid to the world: a ray down through the floor stops on it.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 1}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 3.3f, 0.02f);
}

TEST_F(FractureToolTest, TheSameDescriptionWritesTheSameBuildingAnotherSeedAnother) {
  const Json house = {{"kind", "house"}, {"size", {5, 3, 4}}, {"seed", 4}};
  const std::string a = author::GenerateBuilding(*engine, house, "test");
  EXPECT_EQ(author::GenerateBuilding(*engine, house, "test"), a);
  Json other = house;
  other["seed"] = 5;
  EXPECT_NE(author::GenerateBuilding(*engine, other, "test"), a);
  const Json parsed = Json::parse(a);
  EXPECT_EQ(parsed["root"]["name"], "House 1");
  ASSERT_EQ(parsed["root"]["children"].size(), 5u);  // four walls and the roof
  for (const Json& part : parsed["root"]["children"]) EXPECT_GT(part["children"].size(), 1u) << part["name"];
}

TEST_F(FractureToolTest, WrongDescriptionsNameTheMember) {
  struct Case {
    Json building;
    const char* message;
  };
  const Case cases[] = {
      {{{"kind", "castle"}}, "'kind': 'castle' is not a building kind"},
      {{{"size", {5, 0, 4}}}, "'size': every side must be at least 0.1 m"},
      {{{"size", {5, 4}}}, "'size': expected [x, y, z]"},
      {{{"seed", "x"}}, "'seed': expected a whole number"},
      {{{"colour", {1, 0, 0}}}, "'colour': unknown member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      author::GenerateBuilding(*engine, c.building, "b.json");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("b.json"), std::string::npos);
    }
  }
}

}  // namespace
