// Pictures of small scenes drawn offscreen, checked with tolerances.
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShader.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

float Brightness(const Color& c) { return c.r + c.g + c.b; }

class RenderPicture : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    engine->GetModule<Screen>().SetSize(200, 200);
    rs().UseOffscreenRenderer();
    SceneObject& cam = Make("Main Camera");
    camera = &cam.AddComponent<Camera>();
    camera->SetFieldOfView(60);
  }
  RenderSystem& rs() { return engine->GetModule<RenderSystem>(); }
  // The picture's colour at a screen point (pixels from the bottom-left).
  static Color At(const Texture& pic, const Vector3& screen) {
    return pic.GetPixel(static_cast<int>(screen.x), pic.Height() - 1 - static_cast<int>(screen.y));
  }
  MeshRenderer& Wall(const Color& color, float z = 10) {
    SceneObject& w = Make("Wall");
    w.GetTransform().SetPosition({0, 0, z});
    w.GetTransform().SetLocalScale({40, 40, 1});
    auto& r = w.AddComponent<MeshRenderer>(Mesh::Box(), color);
    r.SetUnlit(true);
    return r;
  }
  // A system of `count` particles that stay where they are born, `size` across.
  ParticleSystem& Still(const std::string& name, const Vector3& at, int count, float size) {
    SceneObject& o = Make(name);
    o.GetTransform().SetPosition(at);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.playOnEnable = false;
    ps.rate = 0;
    ps.speedMin = ps.speedMax = 0;
    ps.lifetimeMin = ps.lifetimeMax = 100;
    ps.sizeMin = ps.sizeMax = size;
    ps.endSize = 1;
    ps.removeWhenDone = false;
    ps.Emit(count);
    return ps;
  }
  Camera* camera = nullptr;
};

}  // namespace

// Additive particles add their light to what is behind them; alpha ones cover it. Each system
// is one draw call however many particles it has.
TEST_F(RenderPicture, ParticlesBlendOverTheSceneInOneDrawCallPerSystem) {
  Wall(Color(0.2f, 0.2f, 0.5f));
  Frames(1);
  const Texture before = rs().Capture();
  const int callsBefore = rs().LastFrameStats().drawCalls;
  const Vector3 centre = camera->WorldToScreenPoint({0, 0, 5});
  const Vector3 left = camera->WorldToScreenPoint({-2, 0, 5});

  auto& glow = Still("Glow", {0, 0, 5}, 200, 1.5f);
  glow.blend = ParticleBlend::Additive;
  glow.startColor = glow.endColor = Color(0.5f, 0.25f, 0.0f, 1.0f);
  auto& smoke = Still("Smoke", {-2, 0, 5}, 1, 1.5f);
  smoke.startColor = smoke.endColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
  const Texture after = rs().Capture();
  EXPECT_EQ(rs().LastFrameStats().drawCalls, callsBefore + 2);

  const Color b = At(before, centre), a = At(after, centre);
  EXPECT_GT(a.r, b.r + 0.4f) << "200 additive particles saturate the red";
  EXPECT_GE(a.b, b.b - 0.02f) << "additive light never darkens";
  EXPECT_GT(Brightness(a), Brightness(b) + 0.5f);
  // The black alpha particle darkens the wall at its centre and fades out towards its rim.
  const Color s = At(after, left), wall = At(before, left);
  EXPECT_LT(Brightness(s), 0.2f * Brightness(wall));
  const Vector3 rim = camera->WorldToScreenPoint({-2 + 0.7f, 0, 5});
  const float rimB = Brightness(At(after, rim));
  EXPECT_GT(rimB, Brightness(s) + 0.1f);
  EXPECT_LT(rimB, Brightness(At(before, rim)) + 0.01f);

  // Cleared systems draw nothing and cost no call.
  glow.Clear();
  smoke.Clear();
  const Texture cleared = rs().Capture();
  EXPECT_EQ(rs().LastFrameStats().drawCalls, callsBefore);
  EXPECT_NEAR(Brightness(At(cleared, centre)), Brightness(b), 0.01f);
}

// Batches are built when the set of drawn renderers changes, not every frame; what moves or
// changes colour in between still shows where and how it is now.
TEST_F(RenderPicture, BatchesStayBuiltAndFollowMovesAndColours) {
  Wall(Color(0.1f, 0.1f, 0.1f), 20);
  SceneObject& box = Make("Box");
  box.GetTransform().SetPosition({0, 0, 10});
  auto& r = box.AddComponent<MeshRenderer>(Mesh::Box(), Color(1, 0, 0));
  r.SetUnlit(true);
  Frames(3);
  const int builds = rs().LastFrameStats().batchBuilds;
  Frames(5);
  EXPECT_EQ(rs().LastFrameStats().batchBuilds, builds) << "nothing changed: nothing rebuilt";

  const Vector3 here = camera->WorldToScreenPoint({0, 0, 10}), there = camera->WorldToScreenPoint({3, 0, 10});
  Texture pic = rs().Capture();
  EXPECT_GT(At(pic, here).r, 0.9f);
  box.GetTransform().SetPosition({3, 0, 10});
  r.SetColor(Color(0, 1, 0));
  pic = rs().Capture();
  EXPECT_LT(At(pic, here).g, 0.2f) << "the box left its old place";
  EXPECT_GT(At(pic, there).g, 0.9f) << "and shows at the new one in its new colour";
  EXPECT_EQ(rs().LastFrameStats().batchBuilds, builds) << "a move and a colour need no rebuild";

  r.SetColor(Color(0, 1, 0, 0.5f));  // now see-through: drawn in the blended pass
  pic = rs().Capture();
  const Color half = At(pic, there);
  EXPECT_NEAR(half.g, 0.55f, 0.06f);
  SceneObject& other = Make("Other");
  other.GetTransform().SetPosition({-3, 0, 10});
  other.AddComponent<MeshRenderer>(Mesh::Sphere(), Color(0, 0, 1)).SetUnlit(true);
  pic = rs().Capture();
  EXPECT_GT(At(pic, camera->WorldToScreenPoint({-3, 0, 10})).b, 0.9f);
  EXPECT_GT(rs().LastFrameStats().batchBuilds, builds);
  other.SetActive(false);
  pic = rs().Capture();
  EXPECT_LT(At(pic, camera->WorldToScreenPoint({-3, 0, 10})).b, 0.2f);
}

// Meshes out of view are not drawn; shadow casters are drawn only where their shadow can fall
// on the view within the shadow distance.
TEST_F(RenderPicture, CullsToTheViewAndCastersToTheShadowDistance) {
  SceneObject& sun = Make("Sun");
  sun.GetTransform().SetEulerAngles({90, 0, 0});  // straight down
  sun.AddComponent<Light>();
  rs().SetShadowDistance(30);
  auto box = [&](const Vector3& at) {
    SceneObject& o = Make("Box");
    o.GetTransform().SetPosition(at);
    o.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.8f, 0.8f, 0.8f));
  };
  box({0, 0, 10});     // in view, within the shadow distance
  box({0, 0, -10});    // behind the camera
  box({200, 0, 10});   // far off to the side
  box({0, 0, 150});    // in view, beyond the shadow distance
  Frames(2);
  const RenderSystem::FrameStats& st = rs().LastFrameStats();
  EXPECT_EQ(st.instances, 2);
  EXPECT_EQ(st.shadowCasters, 1);
  // The camera turns round: the box behind it comes into view.
  camera->GetTransform().SetEulerAngles({0, 180, 0});
  Frames(1);
  EXPECT_EQ(rs().LastFrameStats().instances, 1);
  EXPECT_EQ(rs().LastFrameStats().shadowCasters, 1);
}

// A shader that does not compile or a program that does not link is one error naming the
// program, the stage and the GL log.
TEST_F(RenderPicture, ShaderErrorsNameTheProgramAndTheStage) {
  const std::string vs = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
  const std::string fs = "#version 300 es\nprecision mediump float;\nout vec4 frag;\nvoid main() { frag = vec4(1.0); }\n";
  const std::string needsInput =
      "#version 300 es\nprecision mediump float;\nin vec4 vMissing;\nout vec4 frag;\nvoid main() { frag = vMissing; }\n";
  struct Case {
    std::string vertex, fragment, message;
  } cases[] = {
      {"#version 300 es\nvoid main() { nonsense; }\n", fs, "GL shader 'probe' (vertex) does not compile: "},
      {vs, "#version 300 es\nvoid main() { frag = 1; }\n", "GL shader 'probe' (fragment) does not compile: "},
      {vs, needsInput, "GL program 'probe' does not link: "},
  };
  for (const Case& c : cases) {
    try {
      detail::CompileProgram("probe", c.vertex, c.fragment);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const Error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.substr(0, c.message.size()), c.message);
      EXPECT_GT(what.size(), c.message.size()) << "the GL log follows";
    }
  }
  EXPECT_NE(detail::CompileProgram("probe", vs, fs), 0u);
}
