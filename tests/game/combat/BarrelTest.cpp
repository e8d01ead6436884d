// Explosive barrels: a blast that reaches one lights its fuse; after the delay it goes off with a
// blast of its own through the bomb's explosion, once, and a chain of barrels ends.

#include "game/combat/BombRadiusIncreaser.h"
#include "game/combat/ExplosiveBarrel.h"
#include "tests/game/combat/CombatTestSupport.h"

using namespace engine;
using namespace combat_test;

namespace {

class BarrelTest : public CombatTest {
 protected:
  BarrelTest() {
    Physics::SetGravity({0, 0, 0});  // nothing falls: only the blasts move things
    blastTemplate = &Make("BarrelBlastTemplate");
    auto& bomb = blastTemplate->AddComponent<Bomb>();
    bomb.SetBuildingLayer(kBlastMask);
    bomb.SetDetectRadius(3.0f);
    bomb.SetExplosionForce(800.0f);
    bomb.SetExplosionRadius(6.0f);
    blastTemplate->SetActive(false);
  }
  // A barrel as the level's prefab makes it: a held trigger box with a body, on the pieces' layer.
  ExplosiveBarrel& Barrel(const std::string& name, const Vector3& at) {
    SceneObject& o = Make(name);
    o.SetLayer(kPieceLayer);
    o.GetTransform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize({0.9f, 1.2f, 0.9f});
    c.SetIsTrigger(true);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    body.SetMass(30);
    auto& barrel = o.AddComponent<ExplosiveBarrel>();
    barrel.SetDelay(0.5f);
    barrel.SetBlast(Prefab::FromObject(*blastTemplate));
    Inject(barrel);
    return barrel;
  }
  void Shell(const Vector3& at, float radius = 2.0f) {
    if (!shellTemplate) shellTemplate = &ShellTemplate(radius);
    Projectile& shell = Fire(*shellTemplate, at, {0, 0, 0});
    shell.GetTransform().SetRotation(math::Identity());
    shell.Activate();
  }
  float Seconds(float s) {  // one physics step per frame
    Steps(static_cast<int>(std::lround(s / 0.02f)));
    return s;
  }

  SceneObject* blastTemplate = nullptr;
  SceneObject* shellTemplate = nullptr;
};

TEST_F(BarrelTest, ABarrelInABlastIsFreedAndGoesOffAfterItsDelayAndAChainEnds) {
  ExplosiveBarrel& a = Barrel("A", {0, 0, 0});
  ExplosiveBarrel& b = Barrel("B", {3.2f, 0, 0});
  ExplosiveBarrel& c = Barrel("C", {6.4f, 0, 0});
  auto& nearB = Target("NearB", {3.2f, 0, 2.4f});  // beyond the shell, A and C, inside B's blast
  auto& far = Target("Far", {20, 0, 0});
  Ref<ExplosiveBarrel> refA(&a), refB(&b), refC(&c);
  Shell({-1.5f, 0, 0});
  EXPECT_TRUE(a.IsLit());
  EXPECT_FALSE(b.IsLit());
  Seconds(0.3f);
  // Freed by the shell's blast and pushed away from it, fuse burning.
  EXPECT_FALSE(a.GetComponent<Rigidbody>()->IsKinematic());
  EXPECT_GT(a.GetComponent<Rigidbody>()->Velocity().x, 0.05f);
  EXPECT_TRUE(refA);
  Seconds(0.3f);  // A has gone off: B is lit, nothing of B's blast yet
  EXPECT_FALSE(refA) << "a barrel that has gone off is gone";
  EXPECT_TRUE(refB && refB->IsLit());
  EXPECT_EQ(nearB.hits, 0);
  Seconds(0.6f);  // B has gone off
  EXPECT_FALSE(refB);
  EXPECT_EQ(nearB.hits, 1);
  Seconds(1.5f);  // and C, lit by B
  EXPECT_FALSE(refC);
  EXPECT_EQ(nearB.hits, 1) << "each barrel goes off once";
  EXPECT_EQ(far.hits, 0);
  EXPECT_EQ(Count("BarrelBlastTemplate"), 1) << "every barrel's blast removed itself";
}

TEST_F(BarrelTest, TwoBlastsOnOneBarrelMakeOneBlastCentredOnIt) {
  ExplosiveBarrel& a = Barrel("A", {0, 0, 0});
  auto& beside = Target("Beside", {0, 0, 2.5f});  // beyond the shells' reach, inside the barrel's
  Shell({-1.5f, 0, -1.5f}, 1.5f);
  Seconds(0.1f);
  Shell({1.5f, 0, -1.5f}, 1.5f);
  EXPECT_EQ(beside.hits, 0);
  // Just after it goes off its bomb waits its two steps: the push centre is where the barrel was.
  Ref<ExplosiveBarrel> barrel(&a);
  Vector3 at(0.0f);
  const Bomb* blast = nullptr;
  for (int i = 0; i < 40 && !blast; ++i) {
    if (barrel) at = barrel->GetTransform().Position();
    Steps(1);
    for (Bomb* bomb : scene->FindAll<Bomb>())
      if (&bomb->GetSceneObject() != blastTemplate && bomb->GetSceneObject().ActiveInHierarchy() &&
          !bomb->GetComponent<Projectile>())
        blast = bomb;
  }
  ASSERT_NE(blast, nullptr);
  EXPECT_LT(math::Distance(blast->BlastCentre(), at), 0.2f);
  Seconds(2.0f);
  EXPECT_EQ(beside.hits, 1);
}

TEST_F(BarrelTest, ABarrelStillFollowsTheRadiusIncreaserRule) {
  // A barrel that is also an increaser of radius 9: its own blast searches 9 m.
  ExplosiveBarrel& a = Barrel("A", {0, 0, 0});
  a.GetSceneObject().AddComponent<BombRadiusIncreaser>().SetRadius(9.0f);
  auto& near = Target("Near", {8.0f, 0, 0});  // 9.5 m from the shell, 8 from the barrel
  auto& far = Target("Far", {12, 0, 0});
  Shell({-1.5f, 0, 0});
  Seconds(0.1f);
  EXPECT_EQ(near.hits, 0) << "the shell's search grew to 9 m about the shell, not about the barrel";
  Ref<ExplosiveBarrel> barrel(&a);
  Seconds(1.0f);
  EXPECT_FALSE(barrel);
  EXPECT_EQ(near.hits, 1);
  EXPECT_EQ(far.hits, 0);
}

}  // namespace
