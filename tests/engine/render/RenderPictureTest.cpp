// Pictures of small scenes drawn offscreen, checked with tolerances.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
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
