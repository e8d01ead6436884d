// What holds a broken building up: the author tool records which pieces rest on which and which
// stand on the ground, the level file keeps it, and after a blast every held piece that no longer
// stands on the ground through held pieces is freed.

#include "engine/assets/SceneFiles.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Bomb.h"
#include "game/combat/BuildingSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"
#include "tools/author/Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace engine;

namespace {

class SupportTest : public testing_support::EngineTest {
 protected:
  // The building as a level stores it, read back from its file and opened as a scene.
  Scene& Open(const Json& building) {
    Json root = Json::parse(author::GenerateBuilding(*engine, building, "test"))["root"];
    root["id"] = 1;
    const std::string text = Json{{"objects", Json::array({root})}}.dump();
    engine->SetAllowScenesOutsideBuildList(true);
    engine->SetSceneBuilder([text](Engine& e, const std::string& name, int index) {
      return SceneFiles::ReadScene(e, text, name, index, "test");
    });
    Scene& s = engine->LoadSceneNow("Building");
    Frames(1);
    return s;
  }
  static std::vector<Collider*> Pieces(Scene& s) {
    std::vector<Collider*> out;
    for (Collider* c : s.FindAll<Collider>())
      if (c->AttachedRigidbody()) out.push_back(c);
    return out;
  }
  static bool Held(const Collider* c) { return c->AttachedRigidbody()->IsKinematic(); }
  // Frees the pieces `which` picks as a blast does and lets the building answer.
  static std::vector<Collider*> Blast(Scene& s, const std::function<bool(const Bounds&)>& which) {
    std::vector<Collider*> freed;
    for (Collider* c : Pieces(s))
      if (which(c->Bounds())) freed.push_back(c);
    for (Collider* c : freed) BuildingSupport::Free(*c);
    BuildingSupport::ReleaseAfter(freed);
    return freed;
  }
};

const Json kTower = {{"kind", "tower"}, {"size", {4, 9, 4}}, {"seed", 71}};

TEST_F(SupportTest, AThreeStoreyBuildingComesDownWhenItsGroundFloorGoes) {
  Scene& s = Open(kTower);
  auto* support = s.FindAll<BuildingSupport>().empty() ? nullptr : s.FindAll<BuildingSupport>().front();
  ASSERT_NE(support, nullptr);
  const auto pieces = Pieces(s);
  ASSERT_EQ(support->PieceCount(), pieces.size());
  EXPECT_FALSE(support->Grounded().empty());
  // Nothing comes down while the building is whole.
  EXPECT_EQ(support->ReleaseUnsupported(), 0);

  // The ground floor's walls (everything below its ceiling slab) go.
  const auto freed = Blast(s, [](const Bounds& b) { return b.Max().y < 2.75f; });
  ASSERT_GT(freed.size(), 10u);
  int held = 0;
  for (Collider* c : pieces) {
    SCOPED_TRACE(c->GetSceneObject().Name());
    held += Held(c);
    EXPECT_FALSE(c->IsTrigger() && !Held(c)) << "freed but left a trigger";
  }
  EXPECT_EQ(held, 0) << "held pieces left above a ground floor that is gone";
}

TEST_F(SupportTest, AFreedCornerLeavesTheRestStanding) {
  Scene& s = Open(kTower);
  const auto pieces = Pieces(s);
  const auto freed = Blast(s, [](const Bounds& b) {
    return b.center.y < 2.0f && b.center.x < -1.0f && b.center.z < -1.0f;
  });
  ASSERT_GT(freed.size(), 1u);
  int held = 0, upper = 0, upperHeld = 0;
  for (Collider* c : pieces) {
    held += Held(c);
    if (c->Bounds().Min().y > 3.0f) {
      ++upper;
      upperHeld += Held(c);
    }
  }
  EXPECT_EQ(upperHeld, upper) << "the storeys above a lost corner stay up";
  EXPECT_GE(held, static_cast<int>(pieces.size() - freed.size()) * 95 / 100);
}

TEST_F(SupportTest, ABlastFreesWhatStoodOnWhatItFreedWithoutPushingIt) {
  Scene& s = Open(kTower);
  const auto pieces = Pieces(s);
  SceneObject& shell = s.CreateObject("Shell");
  Bomb& bomb = shell.AddComponent<Bomb>();
  bomb.SetBuildingLayer(LayerMask::Bit(7));
  bomb.SetDetectRadius(3.3f);
  bomb.SetExplosionForce(7000);
  bomb.SetExplosionRadius(40);  // every piece it pushes is pushed hard
  // Inside the ground floor: its walls are all in reach, the top storey is not.
  shell.GetTransform().SetPosition({0, 1.0f, 0});
  const auto found = bomb.FindColliders(shell.GetTransform().Position());
  const std::set<Collider*> reached(found.begin(), found.end());
  for (Collider* c : reached) ASSERT_LT(c->Bounds().Min().y, 5.9f);
  bomb.Explode();
  int held = 0;
  for (Collider* c : pieces) held += Held(c);
  EXPECT_EQ(held, 0) << "the storeys above a ground floor blown away stay up";
  // The blast reached (and so hits and pushes) what it found, and not what came down with it.
  ASSERT_EQ(bomb.Colliders().size(), found.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(bomb.Colliders()[i].Get(), found[i]);
  for (Collider* c : pieces) EXPECT_FALSE(c->IsTrigger()) << "freed but left a trigger";
}

// Every kind of structure stands whole (nothing of it floats) and comes down when what stands on
// the ground goes; each has the parts its kind names.
TEST_F(SupportTest, EveryStructureStandsWholeAndFallsWithoutItsFoot) {
  struct Case {
    Json source;
    std::vector<std::string> parts;  // part names it must have
  };
  const Case cases[] = {
      {{{"kind", "house"}, {"size", {6, 8, 5}}, {"storeys", 2}, {"windows", 2}, {"door", true}, {"roof", "pitched"},
        {"material", "brick"}},
       {"Front Pier", "Front Sill", "Front Lintel", "Front Window", "Floor", "Ceiling", "Roof"}},
      {{{"kind", "tower"}, {"size", {4, 9, 4}}, {"windows", 1}}, {"Left Window", "Floor", "Roof"}},
      {{{"kind", "gatewall"}, {"size", {10, 4, 0.6}}}, {"Wall Pier", "Wall Lintel"}},
      {{{"kind", "bridge"}, {"size", {3, 1.6, 10}}}, {"Post", "Deck", "Rail"}},
      {{{"kind", "watertower"}, {"size", {3, 9, 3}}}, {"Leg", "Platform", "Tank", "Lid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.dump());
    Scene& s = Open(c.source);
    auto* support = s.FindAll<BuildingSupport>().front();
    for (const std::string& name : c.parts) {
      bool found = false;
      for (const auto& part : support->GetSceneObject().Children()) found = found || part->Name() == name;
      EXPECT_TRUE(found) << "no part " << name;
    }
    const auto pieces = Pieces(s);
    EXPECT_EQ(support->ReleaseUnsupported(), 0) << "held pieces resting on nothing";
    // Everything that touches the ground goes: nothing is left held.
    const auto freed = Blast(s, [](const Bounds& b) { return b.Min().y < 0.01f; });
    ASSERT_FALSE(freed.empty());
    int held = 0;
    for (Collider* p : pieces) held += Held(p);
    EXPECT_EQ(held, 0);
  }
}

TEST(SupportGraphTest, AStackRestsDownwardsAndNeighboursHoldEachOther) {
  // Three unit cubes: a and b side by side on the ground, c on a; d hangs in the air off b.
  auto cube = [](Vector3 lo) {
    author::PieceShape p;
    for (int i = 0; i < 8; ++i) p.corners.push_back(lo + Vector3(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    p.faces = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    return p;
  };
  const auto g = author::RecordSupport({cube({0, 0, 0}), cube({1, 0, 0}), cube({0, 1, 0}), cube({1.5f, 2, 0})});
  EXPECT_EQ(g.grounded, (std::vector<int>{0, 1}));
  EXPECT_EQ(g.restsOn, (std::vector<int>{0, 1, 1, 0, 2, 0}));
}

}  // namespace
