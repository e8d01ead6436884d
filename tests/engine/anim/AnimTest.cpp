#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/assets/FieldJson.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Colored.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

template <class T>
std::shared_ptr<T> Parse(const std::string& text, const std::string& name) {
  auto a = std::dynamic_pointer_cast<T>(Resources::ParseAsset(text, name, name + ".json"));
  if (a) Resources::Add(a);
  return a;
}

class AnimTest : public testing_support::EngineTest {
 protected:
  AnimTest() {
    Resources::Clear();
    // The barrel kicks back 0.4 along z in 0.2 s and returns by 0.4 s.
    Parse<AnimationClip>(R"({"type": "AnimationClip", "fields": {"curves": [
        {"path": "Barrel", "property": "position",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 0, -0.4]}, {"time": 0.4, "value": [0, 0, 0]}]}]}})",
                         "Kick");
    Parse<AnimationClip>(R"({"type": "AnimationClip", "fields": {"loop": true, "curves": [
        {"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]}})",
                         "Sway");
    controller = Parse<AnimatorController>(R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Fire", "type": "trigger"}, {"name": "Aiming", "type": "bool"}],
        "states": [{"name": "Idle"}, {"name": "Shot", "clip": "Kick"}, {"name": "Aim", "clip": "Sway"}],
        "defaultState": "Idle",
        "transitions": [
          {"from": "Any", "to": "Shot", "conditions": [{"parameter": "Fire"}]},
          {"from": "Shot", "to": "Idle", "exitTime": 1},
          {"from": "Idle", "to": "Aim", "conditions": [{"parameter": "Aiming"}]},
          {"from": "Aim", "to": "Idle", "conditions": [{"parameter": "Aiming", "value": false}]}
        ]}})",
                                           "Gun");
  }
  ~AnimTest() override { Resources::Clear(); }

  // A gun with a barrel child and an animator on the gun.
  Animator& MakeGun() {
    SceneObject& gun = Make("Gun");
    barrel = &Make("Barrel", &gun.GetTransform()).GetTransform();
    Animator& a = gun.AddComponent<Animator>();
    a.SetController(controller);
    return a;
  }

  std::shared_ptr<AnimatorController> controller;
  Transform* barrel = nullptr;
};

TEST_F(AnimTest, TriggerMovesToItsStateAndTheClipPosesAChild) {
  Animator& a = MakeGun();
  Frames(1);
  EXPECT_EQ(a.CurrentState(), "Idle");
  a.SetTrigger("Fire");
  EXPECT_TRUE(a.IsTriggerSet("Fire"));
  Frames(6);  // 0.1 s into the kick
  EXPECT_EQ(a.CurrentState(), "Shot");
  EXPECT_FALSE(a.IsTriggerSet("Fire"));  // used by the transition
  EXPECT_NEAR(barrel->LocalPosition().z, -0.2f, 1e-3f);
  Frames(6);
  EXPECT_NEAR(barrel->LocalPosition().z, -0.4f, 1e-3f);
  Frames(13);  // the clip ends, then its exit time takes it back
  EXPECT_EQ(a.CurrentState(), "Idle");
  EXPECT_NEAR(barrel->LocalPosition().z, 0.0f, 1e-3f);

  // A trigger set while a transition cannot use it waits for one that can.
  a.Play("Shot");
  Frames(1);
  a.SetTrigger("Fire");  // any state, but not back into the state it is in
  Frames(3);
  EXPECT_TRUE(a.IsTriggerSet("Fire"));
  EXPECT_GT(a.StateTime(), 0.05f);
}

// A copy has the settings but starts in the default state with default parameters, and poses
// its own hierarchy.
TEST_F(AnimTest, ACopyStartsInTheDefaultStateAndPosesItsOwnHierarchy) {
  Animator& a = MakeGun();
  Frames(1);
  a.SetBool("Aiming", true);
  a.SetTrigger("Fire");
  Frames(6);
  ASSERT_EQ(a.CurrentState(), "Shot");
  Animator& b = *engine->Copy(a.GetSceneObject()).GetComponent<Animator>();
  EXPECT_EQ(b.Controller(), a.Controller());
  EXPECT_EQ(b.CurrentState(), "Idle");
  EXPECT_EQ(b.StateTime(), 0.0f);
  EXPECT_FALSE(b.GetBool("Aiming"));
  Transform& copiedBarrel = *b.GetTransform().Find("Barrel");
  b.Play("Shot");
  Frames(3);  // the original is 0.15 s into its kick, the copy 0.05 s
  EXPECT_NEAR(barrel->LocalPosition().z, -0.3f, 1e-3f);
  EXPECT_NEAR(copiedBarrel.LocalPosition().z, -0.1f, 1e-3f) << "copied mid-kick at -0.2, then its own pose";
}

TEST_F(AnimTest, BoolsPlayAndDisabling) {
  Animator& a = MakeGun();
  SceneObject& gun = a.GetSceneObject();
  a.SetBool("Aiming", true);
  Frames(30);  // half a second of the looping sway: 45 degrees about y
  EXPECT_EQ(a.CurrentState(), "Aim");
  EXPECT_NEAR(gun.GetTransform().LocalEulerAngles().y, 45.0f, 1.0f);
  Frames(60);  // it loops: half a second into its second run
  EXPECT_NEAR(gun.GetTransform().LocalEulerAngles().y, 45.0f, 1.0f);
  a.SetBool("Aiming", false);
  Frames(1);
  EXPECT_EQ(a.CurrentState(), "Idle");

  // Play jumps straight to a state; a disabled animator leaves the pose alone.
  a.Play("Shot");
  Frames(6);
  EXPECT_NEAR(barrel->LocalPosition().z, -0.2f, 1e-3f);
  a.SetEnabled(false);
  Frames(6);
  EXPECT_NEAR(barrel->LocalPosition().z, -0.2f, 1e-3f);
  a.SetEnabled(true);
  Frames(6);
  EXPECT_NEAR(barrel->LocalPosition().z, -0.4f, 1e-3f);
  // Game time: nothing moves while the time scale is 0.
  Time::SetTimeScale(0);
  Frames(6);
  EXPECT_NEAR(barrel->LocalPosition().z, -0.4f, 1e-3f);
}

TEST_F(AnimTest, UnknownNamesAreReportedOnceAndIgnored) {
  Animator& a = MakeGun();
  LogCapture log;
  a.SetTrigger("Died");
  a.SetTrigger("Died");
  a.Play("Nowhere");
  EXPECT_FALSE(a.GetBool("Nope"));
  Frames(1);
  EXPECT_EQ(a.CurrentState(), "Idle");
  EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 3u);
  // Without a controller every call is quiet and harmless.
  Animator& bare = Make("Bare").AddComponent<Animator>();
  bare.SetTrigger("Died");
  bare.Play("Fire");
  Frames(1);
  EXPECT_EQ(bare.CurrentState(), "");
}

// Colour of a component, as images and renderers have it.
class Swatch : public Component, public Colored {
 public:
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
  Color color;
};

TEST_F(AnimTest, ClipPlayerPlaysItsDefaultClip) {
  auto clip = std::make_shared<AnimationClip>();
  clip->SetName("Fade");
  clip->AddCurve("Panel", "color").keys = {{0.0f, {1, 0, 0}}, {0.5f, {0, 0, 1, 0}}};
  clip->AddCurve("", "scale").keys = {{0.25f, {2, 2, 2}}, {0.5f, {1, 1, 1}}};
  clip->Finish();
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);

  SceneObject& root = Make("Hint");
  Swatch& swatch = Make("Panel", &root.GetTransform()).AddComponent<Swatch>();
  LegacyAnimation& auto_ = root.AddComponent<LegacyAnimation>();
  auto_.SetClip(clip);
  Frames(1);
  EXPECT_TRUE(auto_.IsPlaying());
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().x, 2.0f);  // before the first key: held
  Frames(14);                                                  // 0.25 s
  EXPECT_NEAR(swatch.color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(swatch.color.b, 0.5f, 1e-3f);
  EXPECT_NEAR(swatch.color.a, 0.5f, 1e-3f);  // three numbers mean alpha 1
  Frames(20);
  EXPECT_FALSE(auto_.IsPlaying());  // it does not loop: stopped on the last pose
  EXPECT_FLOAT_EQ(swatch.color.b, 1.0f);
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().x, 1.0f);

  // Without playAutomatically it waits for Play.
  SceneObject& other = Make("Other");
  LegacyAnimation& manual = other.AddComponent<LegacyAnimation>();
  manual.SetPlayAutomatically(false);
  manual.SetClip(clip);
  Frames(5);
  EXPECT_FALSE(manual.IsPlaying());
  EXPECT_FLOAT_EQ(other.GetTransform().LocalScale().x, 1.0f);
  EXPECT_TRUE(manual.Play());
  Frames(1);
  EXPECT_FLOAT_EQ(other.GetTransform().LocalScale().x, 2.0f);
  LegacyAnimation& empty = Make("Empty").AddComponent<LegacyAnimation>();
  EXPECT_FALSE(empty.Play());
}

TEST_F(AnimTest, BadAssetsNameTheField) {
  struct Case {
    const char* json;
    const char* field;
  };
  const Case cases[] = {
      {R"({"type": "AnimationClip", "fields": {"curves": [{"path": "", "property": "size", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}})",
       "curves[0].property"},
      {R"({"type": "AnimationClip", "fields": {"curves": [{"path": "", "property": "position", "keys": [{"time": 0, "value": [1, 1]}]}]}})",
       "curves[0].keys[0].value"},
      {R"({"type": "AnimationClip", "fields": {"curves": [{"path": "", "property": "scale", "keys": [{"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]}})",
       "curves[0].keys[1].time"},
      {R"({"type": "AnimationClip", "fields": {"curves": [{"path": "", "property": "scale", "keys": []}]}})", "curves[0].keys"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "A"}], "defaultState": "B"}})", "defaultState"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "A"}, {"name": "A"}]}})", "states[1].name"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]}})",
       "transitions[0].to"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "X"}]}]}})",
       "transitions[0].conditions[0].parameter"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]}})",
       "transitions[0]"},
      {R"({"type": "AnimatorController", "fields": {"parameters": [{"name": "P", "type": "float"}]}})", "parameters[0].type"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "A", "clip": "NoSuchClip"}]}})", "states[0].clip"},
  };
  for (const Case& c : cases) {
    try {
      Resources::ParseAsset(c.json, "Bad", "Bad.json");
      ADD_FAILURE() << c.json << " loaded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("field '") + c.field + "'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
    }
  }
}

TEST_F(AnimTest, ContentAnimationsLoad) {
  Resources::Clear();
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Resources::ContentDir() / "assets")) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    if (s.find("\"AnimationClip\"") == std::string::npos && s.find("\"AnimatorController\"") == std::string::npos) continue;
    EXPECT_NO_THROW(Resources::LoadAssetOrThrow(entry.path().stem().string())) << entry.path();
    ++count;
  }
  EXPECT_GE(count, 7);
  // The target's death: the trigger "Died" lays it down.
  SceneObject& target = Make("Target");
  Animator& a = target.AddComponent<Animator>();
  a.SetController(Resources::Load<AnimatorController>("TargetController"));
  a.SetTrigger("Died");
  Frames(40);
  EXPECT_EQ(a.CurrentState(), "Dead");
  EXPECT_NEAR(target.GetTransform().LocalEulerAngles().x, 90.0f, 0.5f);
}

}  // namespace

namespace {

// Components as scene files make them: by registered name, fields read from JSON.
TEST_F(AnimTest, ComponentsComeFromTheRegistryWithTheirFields) {
  Resources::Clear();
  struct Case {
    const char* type;
    const char* fields;
  };
  SceneObject& o = Make("Cannon");
  Make("Barrel", &o.GetTransform());
  ReferenceResolver resolver;
  for (const Case& c : {Case{"Animator", R"({"controller": "CannonController", "speed": 2})"},
                        Case{"LegacyAnimation", R"({"clip": "CannonFire", "playAutomatically": false})"},
                        Case{"AudioSource", R"({"clip": "ShotSound", "volume": 0.5, "loop": true})"}}) {
    const TypeInfo* info = Registry::Find(c.type);
    ASSERT_TRUE(info) << c.type;
    auto component = info->CreateComponent();
    ASSERT_TRUE(component) << c.type;
    json::ReadFields(*info, component.get(), Json::parse(c.fields), resolver);
    o.AddComponent(std::move(component));
  }
  Animator* a = o.GetComponent<Animator>();
  EXPECT_FLOAT_EQ(a->Speed(), 2.0f);
  a->Play("Fire");
  Frames(3);  // twice the speed: 0.1 s into the clip
  // CannonFire: the barrel at -0.35 by 0.06 s, back to 0 by 0.3 s
  EXPECT_NEAR(o.GetTransform().Find("Barrel")->LocalPosition().z, -0.35f + 0.35f * (0.04f / 0.24f), 1e-3f);
  EXPECT_FALSE(o.GetComponent<LegacyAnimation>()->IsPlaying());
  EXPECT_EQ(o.GetComponent<LegacyAnimation>()->Clip()->Name(), "CannonFire");
  AudioSource* s = o.GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(s->Volume(), 0.5f);
  EXPECT_TRUE(s->Loop());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(AudioSystem::Current().Played().back().clip, "ShotSound");
}

}  // namespace

TEST_F(AnimTest, ADynamicBodyUnderAnAnimatedHierarchyKeepsItsSimulatedPose) {
  struct Case {
    const char* name;
    bool aim;  // sway the whole gun; else fire: kick the barrel, itself the body
  };
  for (const Case& c : {Case{"a loose body beside the swaying gun", true}, Case{"the kicked barrel as a body", false}}) {
    SCOPED_TRACE(c.name);
    Animator& a = MakeGun();
    SceneObject& gun = a.GetSceneObject();
    gun.GetTransform().SetPosition({10, 0, 0});
    SceneObject& o = c.aim ? Make("Loose", &gun.GetTransform()) : barrel->GetSceneObject();
    if (c.aim) o.GetTransform().SetLocalPosition({2, 0, 0});
    o.AddComponent<SphereCollider>().SetRadius(0.1f);
    Rigidbody& body = o.AddComponent<Rigidbody>();
    SceneObject& heldObject = Make("Held", &gun.GetTransform());
    heldObject.GetTransform().SetLocalPosition({0, 0, 2});
    heldObject.AddComponent<SphereCollider>().SetRadius(0.1f);
    heldObject.AddComponent<Rigidbody>().SetIsKinematic(true);
    const Vector3 start = o.GetTransform().Position();
    Frames(1);
    if (c.aim)
      a.SetBool("Aiming", true);
    else
      a.SetTrigger("Fire");
    Frames(c.aim ? 30 : 12);
    const Vector3 p = o.GetTransform().Position();
    EXPECT_LT(p.y, start.y - 0.1f) << "it falls";
    EXPECT_NEAR(p.x, start.x, 1e-3f) << "the animation does not carry it";
    EXPECT_NEAR(p.z, start.z, 1e-3f);
    EXPECT_NEAR(body.Position().y, p.y, 1e-4f) << "simulation and transform agree";
    if (c.aim) {
      const Vector3 h = heldObject.GetTransform().Position();
      EXPECT_GT(std::abs(h.x - 10.0f), 0.5f) << "a kinematic body goes round with the gun";
    }
    engine->DestroyImmediate(gun);
  }
}
