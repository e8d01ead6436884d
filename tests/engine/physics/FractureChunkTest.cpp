/*
 * Builds a FractureChunk from JSON through the type registry, checks each field it read, then
 * copies the owning object and checks that the hull points came along.
 */
#include "PhysicsTestSupport.h"

#include "engine/assets/FieldJson.h"
#include "engine/physics/FractureChunk.h"

using namespace engine;
using physics_test::PhysicsTest;

// The fracture tool writes a piece's cell into the scene file; it must read back unchanged and
// travel with copies of the building.
TEST_F(PhysicsTest, FractureChunkReadsTheCellTheToolWrites) {
  const TypeInfo* info = Registry::Find("FractureChunk");
  ASSERT_NE(info, nullptr);
  std::unique_ptr<Component> c = info->CreateComponent();
  ReferenceResolver resolver;
  // The fields are filled while the unique_ptr still owns the component. Moving it into
  // AddComponent empties c, so from there on the test works through the returned reference.
  json::ReadFields(*info, info->CastFromComponent(c.get()), Json::parse(R"({
      "cellIndex": 3, "seed": [0.1, 0.2, 0.3], "hullPoints": [[0,0,0], [1,0,0], [0,1,0], [0,0,1]],
      "planes": [[0, -1, 0, 0], [1, 1, 1, -1]], "volume": 0.1667, "mass": 12.5})"),
                   resolver);
  SceneObject& piece = Make("Piece");
  auto& chunk = static_cast<FractureChunk&>(piece.AddComponent(std::move(c)));
  EXPECT_EQ(chunk.CellIndex(), 3);
  EXPECT_EQ(chunk.Seed(), Vector3(0.1f, 0.2f, 0.3f));
  ASSERT_EQ(chunk.HullPoints().size(), 4u);
  EXPECT_EQ(chunk.HullPoints()[3], Vector3(0, 0, 1));
  ASSERT_EQ(chunk.Planes().size(), 2u);
  // xyz is the normal and w the offset: this is the slanted face x + y + z = 1.
  EXPECT_EQ(chunk.Planes()[1], Vector4(1, 1, 1, -1));
  EXPECT_FLOAT_EQ(chunk.Volume(), 0.1667f);
  EXPECT_FLOAT_EQ(chunk.Mass(), 12.5f);

  SceneObject& copy = engine->Copy(piece);
  ASSERT_NE(copy.GetComponent<FractureChunk>(), nullptr);
  EXPECT_EQ(copy.GetComponent<FractureChunk>()->HullPoints(), chunk.HullPoints());
}
