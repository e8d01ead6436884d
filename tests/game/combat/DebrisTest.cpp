// Falling pieces: dust puffs from the pool and the debris sound where they land, within the
// limits that keep a collapse to a handful of puffs and a rumble.

#include "CombatTestSupport.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/DebrisEffects.h"
#include "game/combat/DustPuff.h"
#include "game/combat/FallingPiece.h"
#include "toolkit/services/ObjectPoolController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using Brassworks::ObjectPool::ObjectPoolController;
using Brassworks::ObjectPool::PoolableObjectData;
using combat_test::CombatTest;

namespace {

// Adds the puff pool and the effects object to the combat level. Both are bound in the
// constructor, before the first Inject or Ready installs the container.
class DebrisTest : public CombatTest {
 protected:
  DebrisTest() {
    Container().BindSingle<ObjectPoolController>();
    SceneObject& o = Make("Debris Effects");
    effects = &o.AddComponent<DebrisEffects>();
    effects->SetDustPuff(AssetRef<PoolableObjectData>(kind));
    clip = Resources::Load<AudioClip>("DebrisSound");
    effects->SetSound({AssetRef<AudioClip>(clip), 0.8f});
    Container().BindInstance(*effects);
  }
  // A loose piece with a FallingPiece, its lowest face `height` above the ground.
  FallingPiece& Falling(const std::string& name, const Vector3& at) {
    // The position is the box's centre, so its lowest face is 0.25 below: a piece at y 5 drops
    // 4.75 m to ground at 0, one at 0.45 only 0.2 m. It is made loose because a held piece is
    // kinematic and would not fall.
    BoxCollider& c = Piece(name, at, {0.5f, 0.5f, 0.5f}, false);
    auto& piece = c.GetSceneObject().AddComponent<FallingPiece>();
    Inject(piece);
    return piece;
  }
  // Centre -0.5 and height 1 put the top face at y 0.
  void Ground() { Static("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
  // Counts the plays recorded so far, not the voices sounding now, so the expected numbers
  // accumulate through a test.
  static int Sounds(const std::string& name = "DebrisSound") {
    const auto& played = AudioSystem::Current().Played();
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [&](const PlayRecord& p) { return p.clip == name; }));
  }
  ObjectPoolController& Pool() { return Container().Get<ObjectPoolController>(); }
  // For tests that call the effects directly or make their pieces without Inject; repeated calls
  // do nothing more.
  void Ready() {
    if (!Container().HasInjected()) Container().InstallAndInject();
  }

  // Member initializers run before the constructor's body, so the kind is already loaded when the
  // body hands it to the effects.
  std::shared_ptr<PoolableObjectData> kind = Resources::Load<PoolableObjectData>("DustPuffs");
  AudioClipPtr clip;
  DebrisEffects* effects = nullptr;
};

}  // namespace

TEST_F(DebrisTest, APieceLandingHardRaisesOnePuffAndTheSoundAndThePuffIsReused) {
  ASSERT_TRUE(kind && clip);
  Ground();
  FallingPiece& hard = Falling("Hard", {0, 5.0f, 0});   // lands at about 9 m/s
  FallingPiece& soft = Falling("Soft", {8, 0.45f, 0});  // about 1 m/s: too soft for dust
  Ready();
  // A step is 0.02 s, so this is 1.2 s: enough for the 4.75 m drop, which takes about 1 s, yet
  // short enough that the puff is still live.
  Steps(60);
  ASSERT_EQ(effects->LivePuffs(), 1);
  SceneObject* puff = nullptr;
  // Puffs waiting in the pool are inactive, so the active one is the puff just raised. The pointer
  // is kept to recognise the same object later.
  for (const auto& r : scene->Roots())
    if (r->GetComponent<DustPuff>() && r->ActiveSelf()) puff = r.get();
  ASSERT_NE(puff, nullptr);
  // The contact can lie anywhere on the landing face, up to 0.25 from its centre, so the tolerance
  // is wider than that.
  EXPECT_NEAR(puff->GetTransform().Position().x, 0.0f, 0.4f);
  EXPECT_NEAR(puff->GetTransform().Position().y, 0.0f, 0.2f) << "at the contact point, on the ground";
  int particles = 0;
  for (ParticleSystem* p : puff->GetComponentsInChildren<ParticleSystem>()) particles += p->ParticleCount();
  EXPECT_GT(particles, 0);
  EXPECT_EQ(Sounds(), 1);
  const PlayRecord& sound = AudioSystem::Current().Played().back();
  EXPECT_GT(sound.volume, 0.25f * 0.8f);
  EXPECT_LE(sound.volume, 0.8f);
  // A piece that has raised nothing keeps its starting time of -1e9, so the sign tells the two
  // pieces apart.
  EXPECT_GT(hard.LastEffectTime(), 0.0);
  EXPECT_LT(soft.LastEffectTime(), 0.0);

  // The dust settles and the puff goes back to the pool; the next landing takes the same one.
  Steps(150);
  EXPECT_EQ(effects->LivePuffs(), 0);
  EXPECT_FALSE(puff->ActiveSelf());
  EXPECT_EQ(Pool().QueuedCount(AssetRef<PoolableObjectData>(kind)), 1u);
  Falling("Again", {-6, 5.0f, 0});
  Steps(60);
  // Had the pool made a second puff, this one would have stayed inactive.
  EXPECT_TRUE(puff->ActiveSelf()) << "the pooled puff is handed out again";
  EXPECT_NEAR(puff->GetTransform().Position().x, -6.0f, 0.4f);
  EXPECT_EQ(Sounds(), 2);
}

TEST_F(DebrisTest, LimitsOnSpeedPiecesPuffsAndVoices) {
  ASSERT_TRUE(kind);
  // A two-second rumble, so that voices overlap within the table below.
  effects->SetSound({AssetRef<AudioClip>(std::make_shared<AudioClip>("rubble", WavData{1, 8000, std::vector<float>(16000, 0.5f)})),
                     0.8f});
  effects->SetMinSpeed(3);
  effects->SetFullSpeed(12);
  effects->SetMaxPuffs(3);
  effects->SetMaxVoices(2);
  effects->SetPieceGap(1.0f);
  effects->SetSoundGap(0.1f);
  effects->SetPuffSpacing(1.0f);
  Ready();
  std::vector<FallingPiece*> pieces;
  for (int i = 0; i < 8; ++i) pieces.push_back(&Make(fmt::format("P{}", i)).AddComponent<FallingPiece>());
  struct Step {
    const char* what;
    int piece;
    float x, speed;
    double time;
    bool puff, sound;
  };
  const Step steps[] = {
      {"too slow", 0, 0, 2.9f, 0.0, false, false},
      {"hard enough", 0, 0, 6, 0.0, true, true},
      {"same piece again too soon", 0, 5, 6, 0.5, false, false},
      {"another piece on the same spot: sound, no second puff", 1, 0.5f, 6, 0.5, false, true},
      {"within the sound gap", 2, 3, 6, 0.55, true, false},
      {"third puff; both voices still sound", 3, 6, 6, 0.7, true, false},
      {"puffs at their cap", 4, 9, 6, 0.9, false, false},
      {"the first piece after its gap, still no room", 0, 12, 6, 1.2, false, false},
      {"the first voice has ended", 5, 15, 6, 2.01, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const DebrisEffects::Outcome out = effects->Contact(pieces[s.piece]->Effects(), {s.x, 0, 0}, s.speed, s.time);
    EXPECT_EQ(out.puff, s.puff);
    EXPECT_EQ(out.sound, s.sound);
  }
  EXPECT_EQ(effects->LivePuffs(), 3);
  EXPECT_EQ(Sounds("rubble"), 3);
  EXPECT_EQ(pieces[4]->LastEffectTime(), -1e9) << "a contact that raised nothing does not count for the piece";

  // Louder for harder impacts, a quarter at the slowest, all of it from the full speed on.
  EXPECT_FLOAT_EQ(effects->VolumeFor(3), 0.2f);
  EXPECT_LT(effects->VolumeFor(6), effects->VolumeFor(9));
  EXPECT_FLOAT_EQ(effects->VolumeFor(12), 0.8f);
  EXPECT_FLOAT_EQ(effects->VolumeFor(40), 0.8f);
  EXPECT_FLOAT_EQ(AudioSystem::Current().Played().back().volume, effects->VolumeFor(6));

  // Once the dust has settled there is room again; with the sound switched off, dust but silence.
  GameSaver::Save().Settings.SoundsOn = false;
  Steps(200);
  EXPECT_EQ(effects->LivePuffs(), 0);
  EXPECT_TRUE(effects->Contact(pieces[7]->Effects(), {40, 0, 0}, 12, 30.0).puff);
  EXPECT_EQ(Sounds("rubble"), 3);
}

// Runs the same limits through real physics. The 0.5 m boxes are set 0.55 m apart, so they start
// without overlapping, and the lowest faces begin at 2.05 m.
TEST_F(DebrisTest, ACollapseOfThreeHundredPiecesStaysWithinTheLimits) {
  ASSERT_TRUE(kind && clip);
  Ground();
  effects->SetMaxPuffs(8);
  effects->SetMaxVoices(3);
  effects->SetSoundGap(0.06f);
  // A block of 300 pieces, 15 wide, 4 deep, 5 high, falling from 2 m up onto the ground.
  for (int x = 0; x < 15; ++x)
    for (int z = 0; z < 4; ++z)
      for (int y = 0; y < 5; ++y)
        Falling(fmt::format("P{}-{}-{}", x, y, z), {x * 0.55f - 4, 2.3f + y * 0.55f, z * 0.55f});
  Ready();
  int most = 0;
  std::vector<std::uint64_t> soundFrames;
  // Steps one frame at a time, because the peak number of puffs passes and would be missed by a
  // check at the end.
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    most = std::max(most, effects->LivePuffs());
  }
  for (const PlayRecord& p : AudioSystem::Current().Played())
    if (p.clip == "DebrisSound") soundFrames.push_back(p.frame);
  EXPECT_GT(most, 1) << "a collapse raises dust in several places";
  EXPECT_LE(most, 8);
  // With fewer than two sounds the loop below would compare nothing and pass.
  EXPECT_GE(soundFrames.size(), 2u);
  for (std::size_t i = 1; i < soundFrames.size(); ++i)
    EXPECT_GE(soundFrames[i] - soundFrames[i - 1], 3u) << "sounds at least 0.06 s (3 steps) apart";
  std::size_t pooled = 0;
  // Counts inactive puffs as well, so any extra ones the pool had made would show here even after
  // they were returned.
  for (const auto& r : scene->Roots()) pooled += r->GetComponent<DustPuff>() ? 1 : 0;
  EXPECT_LE(pooled, 8u) << "puffs are reused, never more than run at once";
}

// The rumble comes from where the piece landed: to the camera's right, 40 m off, it sounds from
// the right at half its volume (the volume asked for stays the impact's own).
TEST_F(DebrisTest, ADebrisSoundComesFromWhereThePieceLanded) {
  SceneObject& camera = Make("Camera");
  camera.AddComponent<Camera>();
  camera.GetTransform().SetPosition({-40, 1, -5});  // looking along +z: the landing is on its right
  Ground();
  Falling("Hard", {0, 5.0f, 0});
  Ready();
  Steps(60);
  ASSERT_EQ(Sounds(), 1);
  const PlayRecord& sound = AudioSystem::Current().Played().back();
  EXPECT_GT(sound.pan, 0.6f) << "from the right";
  EXPECT_NEAR(sound.gain, 20.0f / std::sqrt(40.0f * 40 + 1 + 25), 0.02f) << "half as loud 40 m off";
  EXPECT_GT(sound.volume, 0.25f * 0.8f) << "the impact's own volume";
}
