// Shells and their blasts through the physics world: flight, first contact, the bomb's search,
// freeing, hits, push, the end of the shell.

#include "CombatTestSupport.h"

#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "engine/render/Camera.h"
#include "game/combat/BombRadiusIncreaser.h"
#include "toolkit/services/HapticsManager.h"

#include <cmath>

using namespace engine;
using combat_test::CombatTest;
using combat_test::CountingTarget;

namespace {

class ShotTest : public CombatTest {
 protected:
  // Explosion effect template: a marker object whose copies are counted.
  Prefab Flash() {
    SceneObject& f = Make("Flash");
    f.SetActive(false);
    return Prefab::FromObject(f);
  }
  // Runs steps until the shell detonates (at most `limit`); false when it never does.
  bool UntilDead(Projectile& shell, int limit = 120) {
    for (int i = 0; i < limit && !shell.IsDead(); ++i) Steps(1);
    return shell.IsDead();
  }
};

}  // namespace

TEST_F(ShotTest, AShellFlyingIntoAHeldBuildingRunsTheWholeExplosionInOrder) {
  // A building of two held pieces, a target behind it and a loose crate beside it.
  BoxCollider& low = Piece("Low", {0, 0.5f, 10}, {2, 1, 0.25f});
  BoxCollider& high = Piece("High", {0, 1.5f, 10}, {2, 1, 0.25f});
  auto& target = Target("Soldier", {0, 0.5f, 11.0f});
  BoxCollider& crate = Piece("Crate", {2.0f, 0.5f, 10.0f}, {0.6f, 0.6f, 0.6f}, false);
  crate.AttachedRigidbody()->SetUseGravity(false);  // stays put until the blast
  SceneObject& templ = ShellTemplate(3.0f);
  templ.GetComponent<Projectile>()->SetExplosionTemplate(Flash());
  auto clip = std::make_shared<AudioClip>("boom", WavData{1, 44100, std::vector<float>(441, 0.5f)});
  templ.GetComponent<Bomb>()->SetSound({AssetRef<AudioClip>(clip), 0.5f});
  // The shell flies on through the held pieces for the two steps before the blast, so the
  // push reaches back far.
  templ.GetComponent<Bomb>()->SetExplosionRadius(12.0f);

  Projectile& shell = Fire(templ, {0, 1.0f, 0}, {0, 0, 80});  // 1.6 m per step: the sweep has to catch it
  Ref<SceneObject> shellObject(&shell.GetSceneObject());
  Bomb& bomb = *shell.GetBomb();
  int exploded = 0;
  bool targetDeadAtExplosion = false;
  bomb.onExploded.Add([&] {
    ++exploded;
    targetDeadAtExplosion = !target.IsAlive();
  });
  const auto& played = engine->GetModule<AudioSystem>().Played();

  ASSERT_TRUE(UntilDead(shell)) << "the shell never touched the building";
  // A trigger does not stop the shell: it detonates in the step that crossed the pieces.
  EXPECT_LT(shell.GetTransform().Position().z, 10.0f + 1.6f + 0.2f);
  EXPECT_EQ(Count("Flash"), 2);  // the template and one copy
  // Detonated: the pieces in reach are solid and free at once; nothing is hit or heard yet.
  EXPECT_FALSE(low.IsTrigger());
  EXPECT_FALSE(low.AttachedRigidbody()->IsKinematic());
  EXPECT_TRUE(low.AttachedRigidbody()->UseGravity());
  EXPECT_FALSE(high.AttachedRigidbody()->IsKinematic());
  EXPECT_FALSE(shell.Enabled());
  EXPECT_FALSE(shell.GetComponent<Collider>()->Enabled());
  EXPECT_EQ(target.hits, 0);
  EXPECT_TRUE(played.empty());
  Steps(1);  // one physics step
  EXPECT_EQ(target.hits, 0);
  EXPECT_EQ(exploded, 0);
  EXPECT_TRUE(played.empty());
  Steps(1);  // the second: the blast
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "boom");
  EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
  EXPECT_EQ(target.hits, 1);
  EXPECT_FALSE(target.IsAlive());
  EXPECT_EQ(exploded, 1);
  EXPECT_TRUE(targetDeadAtExplosion);  // hits come before onExploded
  EXPECT_FALSE(target.GetSceneObject().ActiveSelf());  // a base target's death
  Steps(1);  // end of that frame: the shell is gone; the crate got its push over this step
  EXPECT_FALSE(shellObject) << "the shell is removed after its explosion";
  EXPECT_GT(crate.AttachedRigidbody()->Velocity().x, 0.1f) << "pushed away from the blast";
  Steps(30);
  EXPECT_EQ(exploded, 1);
  EXPECT_EQ(target.hits, 1);
}

TEST_F(ShotTest, SolidTriggerAndDoubleContactsEachDetonateOnce) {
  struct Case {
    const char* name;
    bool trigger;
    bool seam;  // falls onto the seam of two boxes: two contacts in the same step
  };
  const Case cases[] = {{"solid", false, false}, {"trigger piece", true, false}, {"two solids at once", false, true}};
  SceneObject& templ = ShellTemplate(1.0f);
  templ.GetComponent<Projectile>()->SetExplosionTemplate(Flash());
  std::vector<Projectile*> shells;
  std::vector<int> exploded(3, 0);
  for (int i = 0; i < 3; ++i) {
    const float x = 30.0f * static_cast<float>(i);
    if (cases[i].seam) {
      Piece("SeamA" + std::to_string(i), {x - 0.5f, 0, 0}, {1, 1, 1}, false).AttachedRigidbody()->SetIsKinematic(true);
      Piece("SeamB" + std::to_string(i), {x + 0.5f, 0, 0}, {1, 1, 1}, false).AttachedRigidbody()->SetIsKinematic(true);
    } else {
      BoxCollider& p = Piece("Block" + std::to_string(i), {x, 0, 0}, {1, 1, 1}, cases[i].trigger);
      p.AttachedRigidbody()->SetIsKinematic(true);
    }
    shells.push_back(&Fire(templ, {x, 3, 0}, {0, -20, 0}));
    shells.back()->GetBomb()->onExploded.Add([&exploded, i] { ++exploded[i]; });
  }
  Steps(40);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(exploded[i], 1);
  }
  EXPECT_EQ(Count("Flash"), 4);  // the template and one copy per shell
  EXPECT_EQ(Count("Shell"), 0);
}

TEST_F(ShotTest, EachTargetIsHitOnceHoweverManyOfItsCollidersAreInReach) {
  auto& three = Target("Three", {0, 0, 0}, 3);
  auto& other = Target("Other", {1, 0, 0}, 1);
  auto& far = Target("Far", {9, 0, 0}, 1);
  SceneObject& templ = ShellTemplate(3.0f);
  Projectile& shell = Fire(templ, {0, 2, 0}, {0, 0, 0});
  shell.Activate();  // detonated where it hangs
  shell.Activate();  // a second call does nothing
  Steps(3);
  EXPECT_EQ(three.hits, 1);
  EXPECT_EQ(other.hits, 1);
  EXPECT_EQ(far.hits, 0);
  EXPECT_EQ(Count("Shell"), 0);
}

TEST_F(ShotTest, RadiusIncreasersInTheFirstSearchSetTheSecond) {
  // Markers on the blast layers at growing distances along x from the search point.
  const Vector3 point{100, 0, 0};  // far from the shell: a prediction's point
  for (float d : {1.5f, 3.5f, 7.5f, 11.5f, 14.5f})
    Static("Marker" + std::to_string(static_cast<int>(d * 10)), point + Vector3(d, 0, 0), {0.2f, 0.2f, 0.2f},
           combat_test::kPieceLayer);
  auto increaser = [&](const std::string& name, float distance, float radius) {
    BoxCollider& c = Static(name, point + Vector3(0, 0, distance), {0.2f, 0.2f, 0.2f}, combat_test::kPieceLayer);
    c.GetSceneObject().AddComponent<BombRadiusIncreaser>().SetRadius(radius);
    return &c.GetSceneObject();
  };
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> increasers;  // distance, radius
    int markers;                                       // markers found
    std::size_t increasersFound;
  };
  const Case cases[] = {
      {"none: the bomb's radius", {}, 2, 0},
      {"8 and 12: the largest", {{1, 8}, {2, 12}}, 4, 2},
      {"2 with a radius of 4: narrower", {{1, 2}}, 1, 1},
      {"outside the first sphere: no effect", {{6, 30}}, 2, 0},
  };
  SceneObject& templ = ShellTemplate(4.0f);
  Projectile& shell = Fire(templ, {0, 50, 0}, {0, 0, 0});
  Bomb& bomb = *shell.GetBomb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SceneObject*> made;
    for (auto [distance, radius] : c.increasers) made.push_back(increaser("Inc", distance, radius));
    int markers = 0;
    for (Collider* found : bomb.FindColliders(point))
      if (found->Name().rfind("Marker", 0) == 0) ++markers;
    EXPECT_EQ(markers, c.markers);
    EXPECT_EQ(bomb.RadiusIncreasers().size(), c.increasersFound);
    EXPECT_EQ(bomb.DetectRadius(), 4.0f) << "a prediction leaves the bomb's own radius as it was";
    for (SceneObject* o : made) engine->DestroyImmediate(*o);
  }
}

TEST_F(ShotTest, AnUntouchedShellDetonatesBelowTheLevelAndIsRemoved) {
  SceneObject& templ = ShellTemplate(3.0f);
  Projectile& shell = Fire(templ, {0, 0, 0}, {0, 0, 0});  // nothing anywhere: it falls for ever
  Ref<SceneObject> shellObject(&shell.GetSceneObject());
  int exploded = 0;
  shell.GetBomb()->onExploded.Add([&] { ++exploded; });
  int steps = 0;
  while (shellObject && steps < 400) {
    Steps(1);
    ++steps;
  }
  EXPECT_FALSE(shellObject);
  EXPECT_EQ(exploded, 1);
  EXPECT_GT(steps, 100);  // it took its time falling 100 m (about 4.5 s)
}

TEST_F(ShotTest, TheNoseFollowsTheVelocityAndNeverBecomesNaN) {
  SceneObject& templ = ShellTemplate(3.0f);
  Physics::SetGravity({0, 0, 0});
  struct Case {
    const char* name;
    Vector3 velocity;
    bool turns;
  };
  const Case cases[] = {{"sideways", {5, 0, 5}, true},
                        {"at rest", {0, 0, 0}, false},
                        {"straight up", {0, 30, 0}, false},
                        {"straight down", {0, -30, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Projectile& shell = Fire(templ, {0, 20, 0}, c.velocity);
    const Quaternion before = math::Euler(0, 37, 0);
    shell.GetTransform().SetRotation(before);
    Steps(2);
    const Quaternion q = shell.GetTransform().Rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    const Vector3 forward = shell.GetTransform().Forward();
    if (c.turns) {
      EXPECT_NEAR(glm::dot(forward, math::Normalized(c.velocity)), 1.0f, 1e-4f);
    } else {
      EXPECT_NEAR(glm::dot(forward, before * math::Forward), 1.0f, 1e-4f) << "keeps its last rotation";
    }
    engine->DestroyImmediate(shell.GetSceneObject());
  }
}

TEST_F(ShotTest, ALooseBodyIsPushedAndATargetsBodyIsNot) {
  Physics::SetGravity({0, 0, 0});
  BoxCollider& loose = Piece("Loose", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
  auto& target = Target("Target", {-2, 0, 0});
  auto& limb = target.GetSceneObject().GetTransform().GetChild(0)->GetSceneObject().AddComponent<Rigidbody>();
  SceneObject& templ = ShellTemplate(4.0f);
  Projectile& shell = Fire(templ, {0, 0, 0}, {0, 0, 0});
  shell.GetTransform().SetRotation(math::Identity());
  shell.Activate();
  Steps(4);
  EXPECT_GT(math::Magnitude(loose.AttachedRigidbody()->Velocity()), 0.5f);
  EXPECT_GT(loose.AttachedRigidbody()->Velocity().y, 0.1f) << "the blast centre lies 2 below the shell: level is upward";
  EXPECT_LT(math::Magnitude(limb.Velocity()), 1e-4f);
  EXPECT_EQ(target.hits, 1);
}

TEST_F(ShotTest, TheBlastSoundsNearOrFarByItsDistanceFromTheCameraAndANearOneBuzzes) {
  RecordingDevice& device = DeviceServices::UseRecording();
  auto tone = [](const char* name) {
    return AudioClipVolumePair{AssetRef<AudioClip>(std::make_shared<AudioClip>(name, WavData{1, 8000, std::vector<float>(80, 0.5f)})), 0.9f};
  };
  SceneObject& templ = ShellTemplate(1.0f);
  Bomb& bomb = *templ.GetComponent<Bomb>();
  bomb.SetSound(tone("near"));
  bomb.SetFarSound(tone("far"), 45.0f);
  bomb.SetHapticDistance(20.0f);
  SceneObject& camera = Make("Camera");
  camera.AddComponent<Camera>();
  struct Case {
    const char* what;
    float distance;  // of the blast from the camera
    bool farClip;    // the shell has a far clip
    bool haptics;    // the switch
    const char* heard;
    bool pulse;
  };
  const Case cases[] = {
      {"close", 10, true, true, "near", true},
      {"close, haptics off", 10, true, false, "near", false},
      {"past the pulse, within the near clip", 45, true, true, "near", false},
      {"far", 60, true, true, "far", false},
      {"far without a far clip", 60, false, true, "near", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameSaver::Save().Settings.HapticsOn = c.haptics;
    bomb.SetFarSound(c.farClip ? tone("far") : AudioClipVolumePair{}, 45.0f);
    device.Clear();
    Projectile& shell = Fire(templ, {0, 0, 0}, {0, 0, 0});
    camera.GetTransform().SetPosition({0, 0, -c.distance});
    shell.Activate();
    EXPECT_NEAR(shell.GetBomb()->ListenerDistance(), c.distance, 1e-3f);
    Steps(3);
    const auto& played = AudioSystem::Current().Played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().clip, c.heard);
    EXPECT_FLOAT_EQ(played.back().volume, 0.9f);
    EXPECT_NEAR(played.back().gain, std::min(1.0f, 20.0f / c.distance), 1e-3f) << "quieter with its distance";
    EXPECT_EQ(device.Pulses(), c.pulse ? std::vector<HapticKind>{HapticKind::MediumImpact} : std::vector<HapticKind>{});
  }
  // Without a main camera: the near clip and no pulse.
  camera.SetActive(false);
  device.Clear();
  Projectile& shell = Fire(templ, {0, 0, 0}, {0, 0, 0});
  shell.Activate();
  Steps(3);
  EXPECT_EQ(AudioSystem::Current().Played().back().clip, "near");
  EXPECT_TRUE(device.Pulses().empty());
}
