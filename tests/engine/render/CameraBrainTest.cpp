#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
float Dist(const Vector3& a, const Vector3& b) { return glm::distance(a, b); }
}  // namespace

class Brain : public testing_support::EngineTest {
 protected:
  VirtualCamera& MakeVirtual(const std::string& name, const Vector3& pos, int priority) {
    SceneObject& o = Make(name);
    o.GetTransform().SetPosition(pos);
    auto& v = o.AddComponent<VirtualCamera>();
    v.SetPriority(priority);
    return v;
  }
  void SetUp() override {
    SceneObject& o = Make("Main Camera");
    camera = &o.AddComponent<Camera>();
    brain = &o.AddComponent<CameraBrain>();
    brain->SetBlendTime(0.5f);
  }
  Vector3 CamPos() const { return camera->GetTransform().Position(); }
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(Brain, RaisingPriorityOrActivatingMakesACameraLiveAfterTheBlend) {
  VirtualCamera& a = MakeVirtual("A", {0, 10, 0}, 10);
  VirtualCamera& b = MakeVirtual("B", {30, 5, -20}, 5);
  b.GetTransform().SetEulerAngles({0, 90, 0});
  b.SetFieldOfView(30);
  Frames(1);
  EXPECT_EQ(brain->LiveCamera(), &a);
  EXPECT_FALSE(brain->IsBlending());  // the first live camera is taken at once
  EXPECT_LT(Dist(CamPos(), {0, 10, 0}), 1e-5f);

  b.SetPriority(20);
  Frames(15);  // a quarter second of the half-second blend
  EXPECT_EQ(brain->LiveCamera(), &b);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_GT(Dist(CamPos(), {0, 10, 0}), 1.0f);
  EXPECT_GT(Dist(CamPos(), {30, 5, -20}), 1.0f);
  Frames(16);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_LT(Dist(CamPos(), {30, 5, -20}), 1e-4f);
  EXPECT_NEAR(camera->FieldOfView(), 30, 1e-4);
  EXPECT_NEAR(math::Angle(camera->GetTransform().Forward(), {1, 0, 0}), 0, 0.01);

  // Deactivating the live camera's object hands over to the next; activating it again takes it back.
  b.GetSceneObject().SetActive(false);
  Frames(31);
  EXPECT_EQ(brain->LiveCamera(), &a);
  EXPECT_LT(Dist(CamPos(), {0, 10, 0}), 1e-4f);
  b.GetSceneObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(brain->LiveCamera(), &b);
  Frames(30);
  EXPECT_LT(Dist(CamPos(), {30, 5, -20}), 1e-4f);
}

TEST_F(Brain, EqualPrioritiesGoToTheLastActivatedAndNoCameraLeavesTheViewAlone) {
  VirtualCamera& a = MakeVirtual("A", {1, 0, 0}, 10);
  VirtualCamera& b = MakeVirtual("B", {2, 0, 0}, 10);
  brain->SetBlendTime(0);
  Frames(1);
  EXPECT_EQ(brain->LiveCamera(), &b);
  a.SetEnabled(false);
  a.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(brain->LiveCamera(), &a);
  EXPECT_LT(Dist(CamPos(), {1, 0, 0}), 1e-5f);  // a blend time of 0 cuts
  a.GetSceneObject().SetActive(false);
  b.GetSceneObject().SetActive(false);
  Frames(2);
  EXPECT_EQ(brain->LiveCamera(), nullptr);
  EXPECT_LT(Dist(CamPos(), {1, 0, 0}), 1e-5f);
}

TEST_F(Brain, FollowAndLookAtWithOffsetsDampingAndClearedTargets) {
  SceneObject& target = Make("Shell");
  target.GetTransform().SetPosition({0, 0, 50});
  SceneObject& mark = Make("Mark");
  mark.GetTransform().SetPosition({10, 0, 50});

  VirtualCamera& v = MakeVirtual("Follow", {0, 0, 0}, 10);
  v.SetFollow(&target.GetTransform());
  v.SetFollowOffset({0, 5, -10});
  v.SetLookAt(&mark.GetTransform());
  v.SetLookAtOffset({0, 5, 10});
  Frames(1);
  EXPECT_LT(Dist(v.GetTransform().Position(), {0, 5, 40}), 1e-4f);
  // Looking from (0,5,40) at (10,5,60).
  EXPECT_NEAR(math::Angle(v.GetTransform().Forward(), Vector3(10, 0, 20)), 0, 0.01);
  EXPECT_LT(Dist(CamPos(), {0, 5, 40}), 1e-4f);

  // The offset in the target's axes: the target turned a quarter right puts "behind" at -x.
  v.SetFollowInTargetSpace(true);
  target.GetTransform().SetEulerAngles({0, 90, 0});
  Frames(1);
  EXPECT_LT(Dist(v.GetTransform().Position(), {-10, 5, 50}), 1e-4f);

  // Damping: one frame of 1/60 s with 0.5 s damping makes 1 - e^(-1/30) of the way.
  v.SetFollowInTargetSpace(false);
  v.SetFollowDamping(0.5f);
  target.GetTransform().SetPosition({0, 0, 80});
  const Vector3 before = v.GetTransform().Position();
  const Vector3 goal{0, 5, 70};
  Frames(1);
  const float made = 1 - Dist(v.GetTransform().Position(), goal) / Dist(before, goal);
  EXPECT_NEAR(made, 1 - std::exp(-1.0f / 30.0f), 1e-3);

  // Cleared targets: the camera stays where it is while the shell flies on.
  v.SetFollow(nullptr);
  v.SetLookAt(nullptr);
  const Vector3 stay = v.GetTransform().Position();
  const Quaternion look = v.GetTransform().Rotation();
  target.GetTransform().SetPosition({0, 0, 200});
  Frames(10);
  EXPECT_LT(Dist(v.GetTransform().Position(), stay), 1e-6f);
  EXPECT_NEAR(math::Angle(v.GetTransform().Forward(), look * math::Forward), 0, 1e-3);

  // A destroyed target reads as cleared.
  v.SetFollow(&target.GetTransform());
  engine->Destroy(target);
  Frames(1);
  EXPECT_EQ(v.Follow(), nullptr);
  Frames(1);
}

TEST(BrainAtSceneStart, TheMainCameraHasTheLiveViewBeforeTheFirstFrame) {
  Engine eng;
  eng.UseFixedFrameTime(1.0f / 60.0f);
  Vector3 seenAtFirstFrame(0.0f);
  struct Probe : Component {
    Vector3* out = nullptr;
    void OnFirstFrame() override { *out = Camera::Main()->GetTransform().Position(); }
  };
  eng.SetAllowScenesOutsideBuildList(true);
  eng.SetSceneBuilder([&](Engine& e, const std::string& name, int index) {
    auto s = std::make_unique<Scene>(e, name, index);
    SceneObject& cam = s->CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    cam.AddComponent<CameraBrain>().SetBlendTime(2);
    SceneObject& target = s->CreateObject("Cannon");
    target.GetTransform().SetPosition({5, 0, 5});
    SceneObject& view = s->CreateObject("Aim View");
    auto& v = view.AddComponent<VirtualCamera>();
    v.SetFollow(&target.GetTransform());
    v.SetFollowOffset({0, 3, -8});
    v.SetFollowDamping(1.0f);  // damped, yet it starts at its place
    s->CreateObject("Probe").AddComponent<Probe>().out = &seenAtFirstFrame;
    return s;
  });
  eng.LoadSceneNow("Level");
  eng.RunFrame();
  EXPECT_LT(glm::distance(seenAtFirstFrame, Vector3(5, 3, -3)), 1e-4f);
}

TEST_F(Brain, AViewOffsetShakesTheLiveViewWithoutBuildingUpOrEnteringTheBlend) {
  VirtualCamera& a = MakeVirtual("A", {0, 10, 0}, 10);
  a.GetTransform().SetEulerAngles({0, 90, 0});  // looking along +x: the camera's right is -z
  Frames(1);
  // A shake sets a new offset every frame, after the brain has overwritten the pose before.
  for (int i = 0; i < 5; ++i) {
    brain->SetViewOffset({1, 0, 0});
    Frames(1);
    EXPECT_LT(Dist(CamPos(), {0, 10, -1}), 1e-4f) << "in the camera's own axes, once, frame " << i;
  }
  brain->SetViewOffset({0, 0.5f, 0}, glm::angleAxis(glm::radians(10.0f), Vector3(0, 1, 0)));
  Frames(1);
  EXPECT_LT(Dist(CamPos(), {0, 10.5f, 0}), 1e-4f);
  EXPECT_NEAR(math::Angle(camera->GetTransform().Forward(), a.GetTransform().Forward()), 10.0f, 0.01f);
  brain->ClearViewOffset();
  Frames(1);
  EXPECT_LT(Dist(CamPos(), {0, 10, 0}), 1e-4f) << "back on the live camera's pose";
  EXPECT_NEAR(math::Angle(camera->GetTransform().Forward(), a.GetTransform().Forward()), 0.0f, 0.01f);

  // A blend starts from the pose under the offset.
  brain->SetViewOffset({0, 100, 0});
  Frames(1);
  VirtualCamera& b = MakeVirtual("B", {10, 10, 0}, 20);
  Frames(1);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_LT(Dist(CamPos() - a.GetTransform().Up() * 100.0f, {0, 10, 0}), 1.0f);
  brain->ClearViewOffset();
  b.SetEnabled(false);
  Frames(40);

  // Without a live camera the view stays where it is: a shake still comes off at its end.
  a.GetSceneObject().SetActive(false);
  Frames(1);
  brain->SetViewOffset({0, 3, 0});
  Frames(3);
  EXPECT_LT(Dist(CamPos(), {0, 13, 0}), 1e-4f);
  brain->ClearViewOffset();
  Frames(1);
  EXPECT_LT(Dist(CamPos(), {0, 10, 0}), 1e-4f);
}
