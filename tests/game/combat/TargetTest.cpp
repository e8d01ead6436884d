// Targets: health and the one death, the three deaths, and the broken-building settings.

#include "CombatTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Registry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/physics/FractureChunk.h"
#include "engine/render/Outline.h"
#include "game/combat/AnimationDamagable.h"
#include "game/combat/BrokenPiecesSettings.h"
#include "game/combat/FallingPiece.h"
#include "game/combat/RagdollDamagable.h"
#include "toolkit/services/EditorCommands.h"

#include <cmath>

using namespace engine;
using combat_test::CombatTest;

namespace {

// Checks how targets lose health and how each kind dies: a base target is deactivated, an animated
// one loses its collider and plays its death, and a ragdoll's bodies are released to physics. Hits
// go in through Hit, and the tests watch onDied, which runs before any of these effects. The last
// test covers the editor command that prepares a broken building's pieces. The fixture points
// Resources at the real content directory, because the animated cases load their controller from
// there, and clears Resources afterwards.
class TargetTest : public CombatTest {
 protected:
  TargetTest() { Resources::SetContentDir(testing_support::SourceDir() / "content"); }
  ~TargetTest() override { Resources::Clear(); }

  // A two-limb figure: pelvis body with a capsule-ish box, a chest body below it.
  RagdollDamagable& Ragdoll(bool withAnimator) {
    SceneObject& root = Make("Ragdoll");
    root.AddComponent<Outline>();
    SceneObject& pelvis = Make("Pelvis", &root.GetTransform());
    pelvis.GetTransform().SetPosition({0, 1, 0});
    pelvis.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    SceneObject& chest = Make("Chest", &pelvis.GetTransform());
    // A world position: the chest is a child of the pelvis but sits half a unit above it.
    chest.GetTransform().SetPosition({0, 1.5f, 0});
    chest.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    chest.AddComponent<Rigidbody>();
    // The pelvis gets its body after the chest, yet the tests read it as Bodies()[0], so that list
    // does not follow the order of creation.
    auto& pelvisBody = pelvis.AddComponent<Rigidbody>();
    root.SetActive(false);  // set up first, then created
    auto& target = root.AddComponent<RagdollDamagable>();
    // The fields are set by their registered names, so renaming one in the component means
    // changing it here too.
    const TypeInfo* info = Registry::Find("RagdollDamagable");
    *info->FindField("_pelvis")->Get<Ref<Rigidbody>>(target) = &pelvisBody;
    *info->FindField("_force")->Get<Vector3>(target) = Vector3(0, 0, 500);
    if (withAnimator) {
      // Added while the root is still inactive, so the animator is already linked when the target
      // is first enabled.
      auto& animator = root.AddComponent<Animator>();
      animator.SetController(Resources::Load<AnimatorController>("TargetController"));
      *info->FindField("_animator")->Get<Ref<Animator>>(target) = &animator;
    }
    root.SetActive(true);
    return target;
  }
};

}  // namespace

TEST_F(TargetTest, HealthFallsByEachHitAndTheTargetDiesOnce) {
  struct Case {
    const char* name;
    float health;
    std::vector<float> hits;
    int deaths;
    float finalHealth;
  };
  // Health is not clamped at 0: two hits of 30 on 50 leave -10. Once it is at or below 0, further
  // hits change neither health nor the death count, so a target placed at 0 or -5 never dies.
  const Case cases[] = {
      {"default health, a shell's damage", 50, {999999}, 1, 50 - 999999.0f},
      {"exactly to 0", 50, {50}, 1, 0},
      {"two hits, the second kills", 50, {30, 30}, 1, -10},
      {"hits after death change nothing", 50, {60, 10, 99999}, 1, -10},
      {"a hit below the health", 50, {49.5f}, 0, 0.5f},
      {"placed with 0 health", 0, {10, 10}, 0, 0},
      {"placed below 0", -5, {10}, 0, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = Make(c.name);
    auto& target = o.AddComponent<BaseDamagable>();
    target.SetHealth(c.health);
    int deaths = 0;
    // The event hands over the target that died, so one listener can serve several targets.
    target.onDied.Add([&](BaseDamagable& who) {
      EXPECT_EQ(&who, &target);
      ++deaths;
    });
    for (float h : c.hits) target.Hit(h);
    EXPECT_EQ(deaths, c.deaths);
    EXPECT_FLOAT_EQ(target.Health(), c.finalHealth);
    EXPECT_EQ(o.ActiveSelf(), c.deaths == 0) << "a dead base target is deactivated";
  }
}

TEST_F(TargetTest, OnDiedRunsBeforeAnyDeathIsShown) {
  // For each kind: during onDied the object is active, the outline on, nothing of the death
  // begun; afterwards the outline is off and the kind's death has happened.
  SceneObject& base = Make("Base");
  base.AddComponent<Outline>();
  auto& baseTarget = base.AddComponent<BaseDamagable>();

  SceneObject& animated = Make("Animated");
  animated.AddComponent<Outline>();
  auto& collider = animated.AddComponent<BoxCollider>();
  auto& animator = animated.AddComponent<Animator>();
  animator.SetController(Resources::Load<AnimatorController>("TargetController"));
  auto& animatedTarget = animated.AddComponent<AnimationDamagable>();

  RagdollDamagable& ragdoll = Ragdoll(true);

  // The defaults are the failing values: if onDied never ran, all three checks below would fail.
  struct Seen {
    bool active = false, outlined = false, deathBegun = true;
  };
  // The predicate is copied into the listener because the parameter is gone once watch returns.
  // The Seen is held by reference and must outlive the hits.
  auto watch = [](BaseDamagable& t, Seen& seen, std::function<bool()> deathBegun) {
    t.onDied.Add([&t, &seen, deathBegun](BaseDamagable&) {
      seen.active = t.GetSceneObject().ActiveInHierarchy();
      seen.outlined = t.GetComponent<Outline>()->Enabled();
      seen.deathBegun = deathBegun();
    });
  };
  Seen sBase, sAnimated, sRagdoll;
  // Each predicate looks for the first signs of its kind's death: the object switched off, the
  // trigger set or the collider disabled, the pelvis no longer kinematic.
  watch(baseTarget, sBase, [&] { return !base.ActiveSelf(); });
  watch(animatedTarget, sAnimated, [&] { return animator.IsTriggerSet("Died") || !collider.Enabled(); });
  watch(ragdoll, sRagdoll, [&] { return !ragdoll.Bodies()[0]->IsKinematic(); });
  // The casts give the braced list a single element type; without them the three pointer types
  // would not compile.
  for (BaseDamagable* t : {static_cast<BaseDamagable*>(&baseTarget), static_cast<BaseDamagable*>(&animatedTarget),
                           static_cast<BaseDamagable*>(&ragdoll)})
    t->Hit(999999);
  for (const Seen* s : {&sBase, &sAnimated, &sRagdoll}) {
    EXPECT_TRUE(s->active);
    EXPECT_TRUE(s->outlined);
    EXPECT_FALSE(s->deathBegun);
  }
  EXPECT_FALSE(base.ActiveSelf());
  EXPECT_TRUE(animated.ActiveSelf());
  EXPECT_FALSE(animated.GetComponent<Outline>()->Enabled());
  EXPECT_FALSE(collider.Enabled());
  // The collider and the outline change within the hit itself, but the animator needs frames to
  // act on its trigger and reach the state.
  Frames(3);
  EXPECT_EQ(animator.CurrentState(), "Dead");
  EXPECT_FALSE(ragdoll.GetComponent<Outline>()->Enabled());
  EXPECT_FALSE(ragdoll.GetComponent<Animator>()->Enabled());
}

TEST_F(TargetTest, ARagdollWithoutAnimatorFallsApartWithItsPush) {
  RagdollDamagable& ragdoll = Ragdoll(false);
  ASSERT_EQ(ragdoll.Bodies().size(), 2u);
  // While the target lives its bodies are held: kinematic and without gravity. The hit has to
  // reverse both on every body, not just on the pelvis that gets the push.
  for (const auto& b : ragdoll.Bodies()) {
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_FALSE(b->UseGravity());
  }
  Steps(5);
  const Vector3 pelvisAt = ragdoll.Bodies()[0]->Position();
  ragdoll.Hit(999999);
  for (const auto& b : ragdoll.Bodies()) {
    EXPECT_FALSE(b->IsKinematic());
    EXPECT_TRUE(b->UseGravity());
  }
  EXPECT_TRUE(ragdoll.GetSceneObject().ActiveSelf());
  Steps(1);
  // 500 N for one 0.02 s step on a 1 kg pelvis: 10 m/s along z, only the pelvis.
  EXPECT_NEAR(ragdoll.Bodies()[0]->Velocity().z, 10.0f, 0.5f);
  EXPECT_NEAR(ragdoll.Bodies()[1]->Velocity().z, 0.0f, 1e-3f);
  // With the step above this makes 0.22 s since the hit, enough for a free fall of about 0.24 m,
  // so the chest is clearly below its start at 1.5.
  Steps(10);
  EXPECT_LT(ragdoll.Bodies()[1]->Position().y, 1.5f) << "the chest falls";
  EXPECT_GT(ragdoll.Bodies()[0]->Position().z, pelvisAt.z);
}

TEST_F(TargetTest, AnAnimatedTargetWithNeitherAnimatorNorAnimationStillDies) {
  SceneObject& o = Make("Machine");
  auto& collider = o.AddComponent<BoxCollider>();
  auto& target = o.AddComponent<AnimationDamagable>();
  // Confirms that there is nothing to play. The death must still raise onDied once and disable the
  // collider, and the object stays active, unlike a dead base target.
  EXPECT_EQ(target.GetAnimator(), nullptr);
  EXPECT_EQ(target.GetAnimation(), nullptr);
  int deaths = 0;
  target.onDied.Add([&](BaseDamagable&) { ++deaths; });
  target.Hit(999999);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(collider.Enabled());
  EXPECT_TRUE(o.ActiveSelf());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty()) << "later blasts no longer find it";
}

TEST_F(TargetTest, ApplySettingsHoldsThePiecesAndGivesThemMassBySize) {
  SceneObject& building = Make("Building");
  building.AddComponent<MeshRenderer>(Mesh::Box());  // the unbroken mesh on the root: kept
  const Vector3 sizes[] = {{1, 1, 1}, {2, 1, 1}, {1, 3, 1}, {0.5f, 0.5f, 0.5f}};
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 4; ++i) {
    SceneObject& piece = Make("Piece" + std::to_string(i), &building.GetTransform());
    piece.GetTransform().SetPosition({static_cast<float>(i) * 3, 0, 0});
    piece.AddComponent<BoxCollider>().SetSize(sizes[i]);
    bodies.push_back(&piece.AddComponent<Rigidbody>());
    // Starts disabled so that the check below proves the command switched it on.
    piece.AddComponent<MeshRenderer>(Mesh::Box()).SetEnabled(false);
    piece.AddComponent<FractureChunk>();
  }
  // A Ref turns false when its object is destroyed, so the removal can be tested without touching
  // a dead pointer.
  Ref<SceneObject> leftover(&Make("Leftover", &building.GetTransform()));
  leftover->AddComponent<MeshRenderer>(Mesh::Box());
  auto& settings = building.AddComponent<BrokenPiecesSettings>();
  ASSERT_TRUE(Brassworks::EditorCommands::Run(building, "ApplySettings"));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    SceneObject& piece = bodies[i]->GetSceneObject();
    // Mass follows the length of the size vector, not the volume: {1, 1, 1} gives about 43.3 and
    // {0.5, 0.5, 0.5} about 21.7, half the mass for an eighth of the volume.
    EXPECT_NEAR(bodies[i]->Mass(), 25.0f * math::Magnitude(sizes[i]), 1e-3f);
    EXPECT_TRUE(bodies[i]->IsKinematic());
    EXPECT_FALSE(bodies[i]->UseGravity());
    EXPECT_TRUE(piece.GetComponent<Collider>()->IsTrigger());
    EXPECT_EQ(piece.Layer(), 7);
    EXPECT_EQ(piece.GetComponent<FractureChunk>(), nullptr);
    EXPECT_TRUE(piece.GetComponent<MeshRenderer>()->Enabled());
    EXPECT_NE(piece.GetComponent<FallingPiece>(), nullptr) << "every piece raises dust when it lands";
  }
  EXPECT_EQ(building.GetComponent<FallingPiece>(), nullptr);
  EXPECT_FALSE(leftover) << "a renderer without a collider is removed";
  // The root also has a renderer and no collider, yet it must survive; only the leftover child
  // goes, which takes the children from five to four.
  EXPECT_TRUE(building.IsLive());
  EXPECT_EQ(building.ChildCount(), 4u);
  // They hold their shape: nothing falls.
  Steps(20);
  // Twenty steps are 0.4 s, in which a loose body would have dropped about 0.8 m.
  EXPECT_FLOAT_EQ(bodies[2]->Position().y, 0.0f);
  (void)settings;
}

// The shipped machines as levels place them: once dead, a blast's search around the wreck
// finds nothing of it, so a later shell cannot count it among the targets it would reach.
TEST_F(TargetTest, ADeadMachineIsFoundByNoLaterBlast) {
  SceneFiles::InstallSceneBuilder(*engine);
  for (const char* name : {"Tank", "Truck"}) {
    SCOPED_TRACE(name);
    const Vector3 at(std::string(name) == "Tank" ? 0.0f : 20.0f, 0, 10);
    CopyParams where;
    where.position = at;
    SceneObject& machine = Resources::LoadPrefabOrThrow(name).Instantiate(where);
    auto* target = machine.GetComponent<AnimationDamagable>();
    ASSERT_NE(target, nullptr);
    auto found = [&] {
      int n = 0;
      for (Collider* c : Physics::OverlapSphere(at + Vector3(0, 1, 0), 4.0f))
        if (BaseDamagable::FindFrom(*c) == target) ++n;
      return n;
    };
    Frames(1);
    EXPECT_GT(found(), 0) << "a living machine is found";
    target->Hit(999999);
    Frames(90);  // its death plays out
    EXPECT_EQ(found(), 0) << "the wreck is still found";
  }
}
