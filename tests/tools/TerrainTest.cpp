// Ground with height from a level source: the scene's ground is a heightfield and its mesh,
// what the source places stands on it, and ground out of range stops the generator with one
// message naming the line.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/CustomMesh.h"
#include "engine/render/LineRenderer.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Screen.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/Crosshair.h"
#include "game/aiming/Trajectory.h"
#include "SourceFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class TerrainTest : public author_test::SourceTest {
 protected:
  static std::string Source(const std::string& hills) {
    return fmt::format(R"({{
  "ground": {{"size": [200, 1, 200],
    "hills": {}}},
  "buildings": [{{"kind": "wall", "position": [-20, 0, 60], "size": [4, 2, 0.5], "seed": 1}}],
  "targets": [{{"kind": "person", "position": [20, 0, 60]}}, {{"kind": "tank", "position": [0, 0, 90]}}]
}})",
                       hills);
  }
};

TEST_F(TerrainTest, TheGroundHasItsHillsAndWhatStandsOnItFollowsThem) {
  // A hill under the person, a valley under the wall, a ridge across the field behind them.
  const std::string text = author::GenerateLevel(
      *engine,
      Source(R"([{"position": [20, 0, 60], "height": 8, "radius": 12}, {"position": [-20, 0, 60], "height": -6, "radius": 10},
                 {"position": [0, 0, 90], "height": 5, "radius": 6, "length": 60, "yaw": 90}])"),
      "t.json");
  auto scene = SceneFiles::ReadScene(*engine, text, "Terrain", 0, "t.json");
  ASSERT_NE(scene, nullptr);
  SceneObject* ground = scene->Find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* field = ground->GetComponent<HeightfieldCollider>();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(scene->Find("Ground/Surface")->GetComponent<CustomMesh>(), nullptr);
  EXPECT_GE(field->Size(), 200.0f);
  const Vector3 g = ground->GetTransform().Position();
  EXPECT_NEAR(field->HeightAt(20 - g.x, 60 - g.z), 8.0f, 0.5f);
  EXPECT_NEAR(field->HeightAt(-20 - g.x, 60 - g.z), -6.0f, 0.5f);
  EXPECT_GT(field->HeightAt(25 - g.x, 90 - g.z), 3.5f) << "the ridge runs along x";
  EXPECT_LT(field->HeightAt(25 - g.x, 105 - g.z), 0.5f) << "and falls off across";
  EXPECT_NEAR(field->HeightAt(0 - g.x, 20 - g.z), 0.0f, 0.1f) << "flat ground before the cannon";
  const Vector3 person = scene->Find("Humans/Person 1")->GetTransform().Position();
  EXPECT_NEAR(person.y, field->HeightAt(person.x - g.x, person.z - g.z), 0.05f);
  const Vector3 tank = scene->Find("Mechanisms/Tank 2")->GetTransform().Position();
  EXPECT_NEAR(tank.y, field->HeightAt(tank.x - g.x, tank.z - g.z), 0.05f);
  EXPECT_LT(scene->Find("Buildings")->GetTransform().GetChild(0)->Position().y, -5.0f) << "the wall is in its valley";
}

TEST_F(TerrainTest, GroundOutOfRangeIsOneMessageNamingTheLine) {
  struct Case {
    const char* hills;
    const char* message;
  } cases[] = {
      {R"([{"position": [0, 0, 50], "height": 40, "radius": 20}, {"position": [0, 0, 55], "height": 30, "radius": 20}])",
       "t.json:3: ground: 'hills': the ground reaches"},
      {R"([{"position": [0, 0, 50], "height": -25}, {"position": [5, 0, 50], "height": -25}])",
       "t.json:3: ground: 'hills': the ground reaches"},
      {R"([{"position": [0, 0, 50], "height": 80}])", "ground: hills[0]: 'height': 80 is outside -30 .. 50"},
      {R"([{"position": [0, 0, 50], "radius": 0.5}])", "ground: hills[0]: 'radius': 0.5 is outside 2 .. 300"},
      {R"([{"at": [0, 0, 50]}])", "ground: hills[0]: 'at': unknown member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hills);
    try {
      author::GenerateLevel(*engine, Source(c.hills), "t.json");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

// A level with the given hills running, its cannon at its first aim (72 m on flat ground).
struct Aimed {
  Vector3 impact, crosshair, lineEnd;
  float ground = 0;
};

Aimed AimOver(Engine& engine, const std::string& hills) {
  const std::string text = author::GenerateLevel(
      engine, fmt::format(R"({{"ground": {{"hills": {}}}, "targets": [{{"kind": "person", "position": [30, 0, 20]}}]}})", hills),
      "hill.json");
  engine::DeviceServices::UseRecording();
  engine::Screen::Get().SetSize(540, 960);
  engine.SetAllowScenesOutsideBuildList(true);
  engine.SetSceneBuilder([text](Engine& e, const std::string& name, int) {
    return SceneFiles::ReadScene(e, text, name, 0, "hill.json");
  });
  engine.UseFixedFrameTime(1.0f / 60.0f);
  engine.LoadSceneNow("Hill");
  Scene& scene = *engine.ActiveScene();
  engine.RunFrames(70);
  Aimed out;
  auto cannons = scene.FindAll<Cannon>(false);
  auto crosshairs = scene.FindAll<Crosshair>(false);
  auto* ground = scene.Find("Ground")->GetComponent<HeightfieldCollider>();
  EXPECT_EQ(cannons.size(), 1u);
  EXPECT_EQ(crosshairs.size(), 1u);
  if (cannons.size() != 1 || crosshairs.size() != 1 || !ground) {
    ADD_FAILURE() << "the level has no cannon, crosshair or heightfield";
    return out;
  }
  auto* trajectory = cannons[0]->GetComponent<Trajectory>();
  out.impact = trajectory->ImpactPoint();
  out.ground = ground->HeightAt(out.impact.x, out.impact.z);
  out.crosshair = crosshairs[0]->GetTransform().Position();
  out.lineEnd = cannons[0]->GetComponent<LineRenderer>()->Positions().back();
  return out;
}

// The level running: the trajectory preview and its crosshair meet the hill, not the flat ground
// under it.
TEST_F(TerrainTest, ThePreviewAndItsCrosshairMeetTheHill) {
  const Aimed a = AimOver(*engine, R"([{"position": [0, 0, 75], "height": 12, "radius": 18}])");
  EXPECT_GT(a.impact.y, 2.0f) << "on the hillside, at z " << a.impact.z;
  EXPECT_NEAR(a.impact.y, a.ground, 0.3f);
  EXPECT_LT(a.impact.z, 72.0f) << "short of where it lands on flat ground";
  // The crosshair decal is cast down onto that point of the hillside.
  EXPECT_NEAR(a.crosshair.x, a.impact.x, 0.05f);
  EXPECT_NEAR(a.crosshair.z, a.impact.z, 0.05f);
}

// Over a valley the curve comes down to y = 0 in the air: the preview follows it on down to the
// valley's floor, where the shell lands, and the line ends there.
TEST_F(TerrainTest, ThePreviewFollowsTheShellDownIntoAValley) {
  const Aimed a = AimOver(*engine, R"([{"position": [0, 0, 75], "height": -12, "radius": 25, "length": 100, "yaw": 90}])");
  EXPECT_LT(a.impact.y, -6.0f) << "down in the valley, at z " << a.impact.z;
  EXPECT_NEAR(a.impact.y, a.ground, 0.3f);
  EXPECT_GT(a.impact.z, 73.0f) << "beyond where it lands on flat ground";
  EXPECT_NEAR(glm::length(a.lineEnd - a.impact), 0.0f, 0.01f) << "the line ends at the impact";
  EXPECT_NEAR(a.crosshair.x, a.impact.x, 0.05f);
  EXPECT_NEAR(a.crosshair.z, a.impact.z, 0.05f);
}

}  // namespace
