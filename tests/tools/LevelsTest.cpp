// Every shipped level, opened as the game opens it: it loads without an error line, counts its
// targets, stands on ground that reaches past anything the cannon can reach, and every target
// can be reached (within the turn and range of the cannon).

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Physics.h"
#include "game/aiming/Cannon.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/BrokenPiecesSettings.h"
#include "game/combat/BuildingSupport.h"
#include "game/levels/LevelLocation.h"
#include "game/levels/ShotBudget.h"
#include "persistence/GameSaver.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

class LevelsTest : public testing_support::EngineTest {
 protected:
  LevelsTest() {
    Resources::SetContentDir(testing_support::SourceDir() / "content");
    SceneFiles::InstallSceneBuilder(*engine);
    SceneFiles::LoadBuildList(*engine);
  }
  ~LevelsTest() override { Resources::Clear(); }
};

TEST_F(LevelsTest, EveryLevelLoadsPlaysAndCanBeReached) {
  const auto files = author::LevelFiles(testing_support::SourceDir() / "content");
  ASSERT_GE(files.size(), 12u);
  const auto& list = engine->BuildList();
  for (const auto& f : files) {
    const std::string name = f.scene.stem().string();
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << "not in the build list";
    LogCapture log(LogLevel::Warning);
    Scene& s = engine->LoadSceneNow(name);
    Frames(30);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    EXPECT_EQ(log.Messages(LogLevel::Warning), std::vector<std::string>{});

    // Every building knows what holds it up, and whole it stands: nothing of it floats.
    for (BuildingSupport* b : s.FindAll<BuildingSupport>()) {
      SCOPED_TRACE(b->GetSceneObject().Path());
      EXPECT_GT(b->PieceCount(), 0u);
      EXPECT_EQ(b->ReleaseUnsupported(), 0) << "held pieces resting on nothing";
    }
    EXPECT_EQ(s.FindAll<BuildingSupport>().size(), s.Find("Buildings") ? s.Find("Buildings")->ChildCount() : 0u);

    auto* location = s.FindAll<LevelLocation>().empty() ? nullptr : s.FindAll<LevelLocation>().front();
    ASSERT_NE(location, nullptr);
    const auto targets = s.FindAll<BaseDamagable>();
    EXPECT_EQ(location->GetEnemiesCount(), static_cast<int>(targets.size()));
    EXPECT_GT(targets.size(), 0u);
    ASSERT_EQ(s.FindAll<ShotBudget>().size(), 1u);
    EXPECT_GE(s.FindAll<ShotBudget>().front()->Shots(), 1);

    // The cannon's farthest shot: v² / g, at 45°.
    ASSERT_EQ(s.FindAll<Cannon>().size(), 1u);
    const Transform& cannon = s.FindAll<Cannon>().front()->GetTransform();
    const float v = 32.0f;  // the rig's force, a velocity for the shell's mass of 1
    const float reach = v * v / 9.81f;
    SceneObject* ground = s.Find("Ground");
    ASSERT_NE(ground, nullptr);
    const Bounds g = ground->GetComponent<Collider>()->Bounds();
    if (ground->GetComponent<BoxCollider>()) {
      EXPECT_NEAR(g.Max().y, 0.0f, 1e-3f);  // the flat slab's top; hills rise
    }
    for (const Vector3& corner : {Vector3(-1, 0, -1), Vector3(1, 0, -1), Vector3(1, 0, 1), Vector3(-1, 0, 1)}) {
      const Vector3 p = cannon.Position() + corner * (reach * 1.1f);
      EXPECT_TRUE(g.Contains({p.x, -0.5f, p.z})) << "no ground " << reach * 1.1f << " m off the cannon";
    }
    for (BaseDamagable* t : targets) {
      SCOPED_TRACE(t->GetSceneObject().Path());
      const Vector3 d = t->GetTransform().Position() - cannon.Position();
      const float along = glm::length(Vector2(d.x, d.z));
      EXPECT_LT(along, reach * 0.95f);
      const Vector3 fwd = cannon.Forward();
      const float angle = glm::degrees(std::atan2(glm::dot(glm::cross(Vector3(fwd.x, 0, fwd.z), Vector3(d.x, 0, d.z)),
                                                           Vector3(0, -1, 0)),
                                                  glm::dot(Vector3(fwd.x, 0, fwd.z), Vector3(d.x, 0, d.z))));
      EXPECT_LT(std::abs(angle), 28.0f) << "outside the cannon's turn";
      // It stands on something: the ground or a floor.
      RaycastHit hit;
      EXPECT_TRUE(Physics::Raycast(t->GetTransform().Position() + Vector3(0, 0.5f, 0), {0, -1, 0}, hit, 50,
                                   LayerMask::Bit(0)));
    }
  }
}

// Every piece of every shipped building weighs its share of the building's base mass times the
// diagonal of its hull's box in the world, as the building stands in the level.
TEST_F(LevelsTest, EveryPieceMassFollowsItsWorldBox) {
  std::vector<std::string> names = {"Tutorial"};  // its buildings come from a world prefab
  for (const auto& f : author::LevelFiles(testing_support::SourceDir() / "content")) names.push_back(f.scene.stem().string());
  std::vector<double> ratios;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Scene& s = engine->LoadSceneNow(name);
    for (BrokenPiecesSettings* building : s.FindAll<BrokenPiecesSettings>()) {
      const auto pieces = building->GetComponentsInChildren<ConvexHullCollider>();
      ASSERT_FALSE(pieces.empty());
      const float share = building->BaseMass() / static_cast<float>(pieces.size());
      for (ConvexHullCollider* piece : pieces) {
        Vector3 lo(1e9f), hi(-1e9f);
        for (const Vector3& p : piece->Points()) {
          lo = glm::min(lo, piece->GetTransform().TransformPoint(p));
          hi = glm::max(hi, piece->GetTransform().TransformPoint(p));
        }
        const float expected = share * glm::length(hi - lo);
        const float mass = piece->GetComponent<Rigidbody>()->Mass();
        ratios.push_back(mass / expected);
        EXPECT_NEAR(mass, expected, 1e-3f * expected + 2e-4f) << piece->GetSceneObject().Path();
      }
    }
  }
  std::sort(ratios.begin(), ratios.end());
  if (!ratios.empty())
    std::printf("mass / rule over %zu pieces: min %.4f median %.4f max %.4f\n", ratios.size(), ratios.front(),
                ratios[ratios.size() / 2], ratios.back());
}

// The demo scenes (one collapse per material): each loads without a message, its shot lands and
// brings part of its building down.
TEST_F(LevelsTest, EveryDemoSceneLoadsAndItsShotBringsItsBuildingDown) {
  const auto files = author::DemoFiles(testing_support::SourceDir() / "content");
  ASSERT_GE(files.size(), 5u);
  engine->SetAllowScenesOutsideBuildList(true);
  for (const auto& f : files) {
    const std::string name = f.scene.stem().string();
    SCOPED_TRACE(name);
    LogCapture log(LogLevel::Warning);
    Scene& s = engine->LoadSceneNow(name);
    const auto bodies = s.Find("Buildings")->GetComponentsInChildren<Rigidbody>();
    ASSERT_FALSE(bodies.empty());
    Frames(150);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    int freed = 0;
    for (Rigidbody* b : bodies) freed += !b->IsKinematic();
    EXPECT_GT(freed, static_cast<int>(bodies.size()) / 5) << "of " << bodies.size();
  }
}

}  // namespace
