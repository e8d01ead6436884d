// Ground with height from a level source: the scene's ground is a heightfield and its mesh,
// roads and rivers are laid into it, what the source places stands on it, and ground out of
// range stops the generator with one message naming the line.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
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
#include "tools/author/Terrain.h"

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

// A steep hill in front of the cannon meets the curve while it still climbs: the shell bursts on
// that slope, so the preview's impact is there and not where the falling half comes down beyond it.
TEST_F(TerrainTest, AHillThatMeetsTheRisingCurveIsWhereThePreviewEnds) {
  const Aimed a = AimOver(*engine, R"([{"position": [0, 0, 45], "height": 40, "radius": 30}])");
  EXPECT_GT(a.impact.y, 2.0f) << "on the hillside, at z " << a.impact.z;
  EXPECT_NEAR(a.impact.y, a.ground, 0.3f);
  EXPECT_LT(a.impact.z, 36.0f) << "on the rising half of the curve";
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

namespace {

// A hill east of a road that runs north, so the ground falls across the road; a river across the
// field beyond it, on flat ground.
constexpr const char* kStrips = R"({
  "ground": {"size": [200, 1, 200],
    "hills": [{"position": [30, 0, 60], "height": 10, "radius": 25}],
    "roads": [{"points": [[5, 0, 20], [5, 0, 100]], "width": 6, "material": "gravel"}],
    "rivers": [{"points": [[-80, 0, 72], [-20, 0, 72], [-60, 0, 98]], "width": 14, "depth": 1.5}]},
  "targets": [{"kind": "truck", "position": [5, 0, 60]}]
})";

const CustomMesh* MeshOf(Scene& scene, const char* path) {
  SceneObject* o = scene.Find(path);
  return o ? o->GetComponent<CustomMesh>() : nullptr;
}

TEST_F(TerrainTest, ARoadLiesLevelAcrossAndARiverStandsBelowItsBanksOverADeeperBed) {
  auto scene = SceneFiles::ReadScene(*engine, author::GenerateLevel(*engine, kStrips, "t.json"), "Strips", 0, "t.json");
  ASSERT_NE(scene, nullptr);
  SceneObject* ground = scene->Find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* field = ground->GetComponent<HeightfieldCollider>();
  ASSERT_NE(field, nullptr);
  const Vector3 g = ground->GetTransform().Position();
  auto at = [&](float x, float z) { return field->HeightAt(x - g.x, z - g.z); };
  // The same ground without its road falls across the road's line.
  std::string bare = kStrips;
  bare.replace(bare.find(R"("roads")"), bare.find(R"("rivers")") - bare.find(R"("roads")"), "");
  auto plain = SceneFiles::ReadScene(*engine, author::GenerateLevel(*engine, bare, "t.json"), "Bare", 0, "t.json");
  auto* bareField = plain->Find("Ground")->GetComponent<HeightfieldCollider>();
  ASSERT_GT(bareField->HeightAt(8 - g.x, 60 - g.z) - bareField->HeightAt(2 - g.x, 60 - g.z), 0.5f);
  for (float z : {40.0f, 60.0f, 85.0f}) {
    SCOPED_TRACE(z);
    EXPECT_NEAR(at(2, z), at(8, z), 0.03f) << "level across the road";
    EXPECT_NEAR(at(5, z), bareField->HeightAt(5 - g.x, z - g.z), 0.3f) << "at the height of the ground its line runs over";
  }
  // The road's surface lies just over the ground it was laid on, in its material's colour.
  const CustomMesh* road = MeshOf(*scene, "Ground/Road 1");
  ASSERT_NE(road, nullptr);
  for (const Vector3& v : road->Vertices()) EXPECT_NEAR(v.y, at(v.x + g.x, v.z + g.z) + 0.08f, 0.1f);
  const Color gravel = scene->Find("Ground/Road 1")->GetComponent<MeshRenderer>()->GetColor();
  EXPECT_NEAR(gravel.r, author::RoadSurfaces()[1].color.r, 1e-3f);
  // What stands on the road stands on its level surface.
  EXPECT_NEAR(scene->Find("Mechanisms/Truck 1")->GetTransform().Position().y, at(5, 60), 0.05f);

  // The river: a shell meets its water, 0.6 m under the flat banks, level along the bend; the
  // ground drawn under it is its bed, 1.5 m deeper.
  for (const Vector3& p : {Vector3(-60, 0, 72), Vector3(-25, 0, 72), Vector3(-40, 0, 85)}) {
    SCOPED_TRACE(p.x);
    EXPECT_NEAR(at(p.x, p.z), -author::kWaterBelowBanks, 0.02f);
  }
  EXPECT_NEAR(at(-80, 40), 0.0f, 0.02f) << "the banks beyond it";
  const CustomMesh* surface = MeshOf(*scene, "Ground/Surface");
  ASSERT_NE(surface, nullptr);
  float bed = 0;
  for (const Vector3& v : surface->Vertices())
    if (std::abs(v.z + g.z - 72) < 4 && v.x + g.x < -30) bed = std::min(bed, v.y);
  EXPECT_NEAR(bed, -author::kWaterBelowBanks - 1.5f, 0.05f);
  const CustomMesh* water = MeshOf(*scene, "Ground/River 1");
  ASSERT_NE(water, nullptr);
  ASSERT_GT(water->Vertices().size(), 20u);
  for (const Vector3& v : water->Vertices()) EXPECT_NEAR(v.y, -author::kWaterBelowBanks, 0.02f);
}

TEST_F(TerrainTest, RoadsAndRiversThatAreNotRightAreOneMessageNamingTheirLine) {
  auto source = [](const char* road, const char* river, const char* hills = "[]") {
    return fmt::format(R"({{
  "ground": {{"size": [200, 1, 200], "hills": {},
    "roads": [
      {{"points": [[0, 0, 10], [0, 0, 80]]}},
      {}
    ],
    "rivers": [
      {}
    ]}},
  "targets": [{{"kind": "person", "position": [20, 0, 60]}}]
}})",
                       hills, road, river);
  };
  const char* road = R"({"points": [[5, 0, 10], [5, 0, 50]]})";
  const char* river = R"({"points": [[-50, 0, 40], [50, 0, 40]]})";
  struct Case {
    std::string text, message;
  } cases[] = {
      {source(R"({"points": [[0, 0, 10], [140, 0, 10]]})", river),
       "t.json:5: ground: roads[1]: 'points'[1]: [140, 10] is off the ground (x -100 .. 100, z -100 .. 100)"},
      {source(road, R"({"points": [[-50, 0, 40], [50, 0, -120]]})"), "t.json:8: ground: rivers[0]: 'points'[1]: [50, -120] is off"},
      {source(R"({"points": [[0, 0, 10], [0, 0, 30]], "material": "lava"})", river),
       "t.json:5: ground: roads[1]: 'material': 'lava' is not a road surface (asphalt, gravel, dirt)"},
      {source(road, R"({"points": [[-50, 0, 40], [50, 0, 40]], "material": "gravel"})"),
       "t.json:8: ground: rivers[0]: 'material': 'gravel' is not a river surface (water, ice)"},
      {source(R"({"points": [[0, 0, 10]]})", river), "t.json:5: ground: roads[1]: 'points': a line needs at least two points"},
      {source(R"({"width": 4})", river), "t.json:5: ground: roads[1]: 'points': a line of [x, y, z] points is needed"},
      {source(R"({"points": [[0, 0, 10], [0, 10]]})", river), "t.json:5: ground: roads[1]: 'points': expected [x, y, z]"},
      {source(road, R"({"points": [[-50, 0, 40], [50, 0, 40]], "depth": 8})",
              R"([{"position": [0, 0, 40], "height": -25, "radius": 30}])"),
       "t.json:8: ground: rivers[0]: its bed reaches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      author::GenerateLevel(*engine, c.text, "t.json");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The level running: the preview and its crosshair meet a river's water, and loose bodies come to
// rest on the water and on a road laid across a slope.
TEST_F(TerrainTest, ThePreviewMeetsTheWaterAndBodiesRestOnTheWaterAndTheRoad) {
  const std::string text = author::GenerateLevel(
      *engine,
      R"({"ground": {"hills": [{"position": [40, 0, 30], "height": 10, "radius": 20}],
                     "roads": [{"points": [[20, 0, 0], [20, 0, 60]], "width": 6}],
                     "rivers": [{"points": [[-60, 0, 72], [60, 0, 72]], "width": 16, "depth": 2}]},
          "targets": [{"kind": "person", "position": [-30, 0, 20]}]})",
      "river.json");
  engine::DeviceServices::UseRecording();
  engine::Screen::Get().SetSize(540, 960);
  engine->SetAllowScenesOutsideBuildList(true);
  engine->SetSceneBuilder([text](Engine& e, const std::string& name, int) {
    return SceneFiles::ReadScene(e, text, name, 0, "river.json");
  });
  engine->UseFixedFrameTime(1.0f / 60.0f);
  engine->LoadSceneNow("River");
  Scene& scene = *engine->ActiveScene();
  engine->RunFrames(70);  // the cannon's first aim reaches 72 m on flat ground: into the river
  auto cannons = scene.FindAll<Cannon>(false);
  ASSERT_EQ(cannons.size(), 1u);
  auto* trajectory = cannons[0]->GetComponent<Trajectory>();
  ASSERT_NE(trajectory, nullptr);
  const Vector3 impact = trajectory->ImpactPoint();
  EXPECT_NEAR(impact.y, -author::kWaterBelowBanks, 0.05f) << "on the water, at z " << impact.z;
  EXPECT_NEAR(impact.z, 72.0f, 6.0f);
  auto crosshairs = scene.FindAll<Crosshair>(false);
  ASSERT_EQ(crosshairs.size(), 1u);
  EXPECT_NEAR(crosshairs[0]->GetTransform().Position().z, impact.z, 0.05f);

  auto* field = scene.Find("Ground")->GetComponent<HeightfieldCollider>();
  const Vector3 g = scene.Find("Ground")->GetTransform().Position();
  auto ball = [&](const char* name, const Vector3& at) -> Transform& {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<SphereCollider>().SetRadius(0.4f);
    o.AddComponent<Rigidbody>().SetMass(1);
    return o.GetTransform();
  };
  const float road = field->HeightAt(20 - g.x, 30 - g.z);
  Transform& onRoad = ball("On the road", {20, road + 1, 30});
  Transform& inRiver = ball("In the river", {-20, 2, 72});
  engine->RunFrames(180);
  EXPECT_NEAR(onRoad.Position().x, 20.0f, 0.2f) << "it does not roll off the road's level surface";
  EXPECT_NEAR(onRoad.Position().y, road + 0.4f, 0.1f);
  EXPECT_NEAR(inRiver.Position().y, -author::kWaterBelowBanks + 0.4f, 0.1f) << "on the water, not on the bed";
}

}  // namespace
