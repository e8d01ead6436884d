// Pictures of small scenes drawn offscreen, checked with tolerances.
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShader.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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

// Particles are drawn on the resolved picture and tested against the scene's depth, which the
// resolve brings along only where particles may fall: a big particle half behind a wall is
// hidden by it to its very edge, and seen beside it, multisampled or not.
TEST_F(RenderPicture, ParticlesBehindTheSceneAreHiddenByItEverywhereTheyReach) {
  for (int quality : {RenderSettings::kFullQuality, 0}) {
    rs().Settings().SetQualityLevel(quality);
    SceneObject& wall = Make("Wall");
    wall.GetTransform().SetPosition({-5, 0, 10});  // covers the left half of the view
    wall.GetTransform().SetLocalScale({10, 40, 1});
    wall.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.1f, 0.1f, 0.6f)).SetUnlit(true);
    Frames(1);
    const Texture before = rs().Capture();
    auto& glow = Still("Glow", {-0.5f, 0, 15}, 1, 6.0f);
    glow.blend = ParticleBlend::Additive;
    glow.startColor = glow.endColor = Color(0.9f, 0.6f, 0.0f, 1.0f);
    const Texture after = rs().Capture();
    for (float x : {-0.4f, -2.0f}) {  // behind the wall: near the centre and near the edge
      const Vector3 p = camera->WorldToScreenPoint({x, 0, 10});
      EXPECT_NEAR(Brightness(At(after, p)), Brightness(At(before, p)), 0.02f) << "quality " << quality << ", x " << x;
    }
    const Vector3 beside = camera->WorldToScreenPoint({1.5f, 0, 15});
    EXPECT_GT(At(after, beside).r, At(before, beside).r + 0.1f) << "quality " << quality;
    engine->Destroy(glow.GetSceneObject());
    engine->Destroy(wall);
    Frames(1);
  }
}

// Batches are built when the set of drawn renderers changes, not every frame; what moves or
// changes colour in between still shows where and how it is now.
TEST_F(RenderPicture, BatchesStayBuiltAndFollowMovesAndColours) {
  rs().Settings().mergeStill = false;  // instanced from the start, not merged until it moves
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

namespace {
// Pixels of a row whose brightness lies strictly between two levels (10 % to 90 % of the way).
int Between(const Texture& pic, int row, int x0, int x1, float a, float b) {
  int n = 0;
  const float lo = std::min(a, b), hi = std::max(a, b), span = hi - lo;
  for (int x = x0; x < x1; ++x) {
    const float v = Brightness(pic.GetPixel(x, row));
    if (v > lo + 0.1f * span && v < hi - 0.1f * span) ++n;
  }
  return n;
}
}  // namespace

// A shadow's edge is a gradient over several pixels with soft shadows, nearly a step without.
TEST_F(RenderPicture, SoftShadowEdgesAreAGradient) {
  camera->GetTransform().SetPosition({0, 6, 0});
  camera->GetTransform().SetEulerAngles({90, 0, 0});  // looking straight down
  SceneObject& sun = Make("Sun");
  sun.GetTransform().SetEulerAngles({60, 90, 0});  // travelling down and along +x
  sun.AddComponent<Light>().SetShadowStrength(1);
  SceneObject& ground = Make("Ground");
  ground.GetTransform().SetPosition({0, -0.5f, 0});
  ground.GetTransform().SetLocalScale({40, 1, 40});
  ground.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.8f, 0.8f, 0.8f)).SetCastShadows(false);
  SceneObject& wall = Make("Wall");  // a thin wall along z, its shadow edge runs across x
  wall.GetTransform().SetPosition({-3, 2, 0});
  wall.GetTransform().SetLocalScale({0.2f, 4, 20});
  wall.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.8f, 0.8f, 0.8f));
  rs().SetShadowDistance(20);
  int soft = 0, hard = 0;
  for (bool on : {true, false}) {
    rs().Settings().SetQuality(on);
    const Texture pic = rs().Capture();
    // Along the middle row: sunlit ground on the right of the shadow, shadow next to the wall.
    const int row = 100;
    const float lit = Brightness(pic.GetPixel(180, row));
    float dark = lit;
    for (int x = 60; x < 180; ++x) dark = std::min(dark, Brightness(pic.GetPixel(x, row)));
    ASSERT_LT(dark, lit * 0.7f) << "there is a shadow";
    (on ? soft : hard) = Between(pic, row, 60, 180, dark, lit);
  }
  EXPECT_GE(soft, 3) << "a gradient across the edge";
  EXPECT_GT(soft, hard);
  EXPECT_LE(hard, 2) << "without the filter the edge is a step";
}

// The further a surface, the closer its colour to the sky's; past the fog's end it is the sky.
TEST_F(RenderPicture, FogGrowsWithDistanceAndMatchesTheSky) {
  RenderSettings& set = rs().Settings();
  set.fog.enabled = true;
  set.fog.start = 5;
  set.fog.end = 60;
  set.skyColor = Color(0.6f, 0.7f, 0.9f);
  // Posts that look the same size side by side, each further away than the last.
  const float distances[] = {6, 20, 35, 50, 80};
  auto spot = [&](int i) { return Vector3((-0.4f + 0.2f * i) * distances[i], 0, distances[i]); };
  for (int i = 0; i < 5; ++i) {
    SceneObject& o = Make("Post");
    o.GetTransform().SetPosition(spot(i));
    o.GetTransform().SetLocalScale(Vector3(0.12f * distances[i], 0.3f * distances[i], 0.1f));
    o.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.8f, 0.1f, 0.1f)).SetUnlit(true);
  }
  const Texture pic = rs().Capture();
  float last = 10;
  for (int i = 0; i < 5; ++i) {
    const Color c = At(pic, camera->WorldToScreenPoint(spot(i)));
    const float toSky = std::fabs(c.r - 0.6f) + std::fabs(c.g - 0.7f) + std::fabs(c.b - 0.9f);
    EXPECT_LT(toSky, last) << "post at " << distances[i];
    last = toSky;
  }
  EXPECT_LT(last, 0.03f) << "beyond the fog's end: the sky's colour";
}

// With multisampling, or the edge-smoothing pass, the pixels along a slanted edge take
// in-between values; with neither, none do; away from edges the smoothing keeps every pixel.
TEST_F(RenderPicture, MultisampledOrSmoothedEdgesBlend) {
  rs().Settings().skyColor = Color(1, 1, 1);
  SceneObject& o = Make("Slab");
  o.GetTransform().SetPosition({0, 0, 10});
  o.GetTransform().SetEulerAngles({0, 0, 30});
  o.GetTransform().SetLocalScale({6, 6, 1});
  o.AddComponent<MeshRenderer>(Mesh::Box(), Color(0, 0, 0)).SetUnlit(true);
  struct Case {
    int samples;
    bool smooth;
    int mixed = 0;
    Texture pic;
  } cases[] = {{4, false}, {1, true}, {1, false}};
  for (Case& c : cases) {
    rs().Settings().msaaSamples = c.samples;
    rs().Settings().smoothEdges = c.smooth;
    c.pic = rs().Capture();
    for (int row = 20; row < 180; row += 4) c.mixed += Between(c.pic, row, 0, 200, 0, 3);
  }
  EXPECT_GT(cases[0].mixed, 20) << "multisampled: in-between values along the edges";
  EXPECT_GT(cases[1].mixed, 20) << "smoothed: in-between values along the edges";
  EXPECT_EQ(cases[2].mixed, 0);
  // Pixels whose 5 x 5 neighbourhood is one colour in the plain picture.
  const Texture& plain = cases[2].pic;
  auto flat = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const Color c = plain.GetPixel(std::clamp(x + dx, 0, 199), std::clamp(y + dy, 0, 199));
        if (std::fabs(Brightness(c) - Brightness(plain.GetPixel(x, y))) > 0.01f) return false;
      }
    return true;
  };
  int flats = 0;
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 200; x += 7) {
      if (!flat(x, y)) continue;
      ++flats;
      EXPECT_NEAR(Brightness(cases[1].pic.GetPixel(x, y)), Brightness(plain.GetPixel(x, y)), 0.01f)
          << "a flat area at " << x << ", " << y;
    }
  EXPECT_GT(flats, 500);
}

// An enabled Outline draws a coloured rim round the meshes of its object; disabled, none.
TEST_F(RenderPicture, OutlineDrawsARimWhileEnabled) {
  rs().Settings().skyColor = Color(0, 0, 0);
  SceneObject& target = Make("Target");
  target.GetTransform().SetPosition({0, 0, 10});
  target.GetTransform().SetLocalScale({3, 3, 3});
  target.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.2f, 0.2f, 0.8f)).SetUnlit(true);
  SceneObject& part = Make("Arm", &target.GetTransform());
  part.GetTransform().SetLocalPosition({0.6f, 0, 0});  // sticks out on the right: x 1.05 to 2.55
  part.GetTransform().SetLocalScale({0.5f, 0.3f, 0.3f});
  part.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.2f, 0.2f, 0.8f)).SetUnlit(true);
  auto& outline = target.AddComponent<Outline>(Color(1, 1, 0), 4);
  const Vector3 edge = camera->WorldToScreenPoint({-1.5f, 0, 8.5f});  // the front face's left edge
  const Vector3 arm = camera->WorldToScreenPoint({2.2f, 0.45f, 9.55f});  // the arm's top
  auto rimAt = [&](const Texture& pic, const Vector3& p, int dx, int dy) {
    return At(pic, {p.x + dx, p.y + dy, 0});
  };
  Texture pic = rs().Capture();
  if (const char* dir = std::getenv("SALVO_TEST_PICTURES")) pic.SavePng(std::string(dir) + "/outline.png");
  const Color beside = rimAt(pic, edge, -2, 0), inside = rimAt(pic, edge, 3, 0), far = rimAt(pic, edge, -9, 0);
  EXPECT_GT(beside.r, 0.9f);
  EXPECT_GT(beside.g, 0.9f);
  EXPECT_LT(beside.b, 0.1f);
  EXPECT_GT(inside.b, 0.7f) << "the mesh itself keeps its colour";
  EXPECT_LT(Brightness(far), 0.05f) << "the rim is a few pixels wide";
  EXPECT_GT(rimAt(pic, arm, 0, 2).g, 0.9f) << "children's meshes are outlined too";
  outline.SetEnabled(false);
  pic = rs().Capture();
  EXPECT_LT(Brightness(rimAt(pic, edge, -2, 0)), 0.05f);
  outline.SetEnabled(true);
  pic = rs().Capture();
  EXPECT_GT(rimAt(pic, edge, -2, 0).g, 0.9f);
}

// Below a render scale of 1 the scene is drawn at that share of the screen's pixels per side and
// stretched onto the screen: the picture keeps the screen's size, stepped edges come out soft,
// and an outline's rim keeps its width in screen pixels.
TEST_F(RenderPicture, ASceneAtALowerRenderScaleIsStretchedOntoTheScreen) {
  rs().Settings().SetQualityLevel(0);  // stepped edges: an in-between value can only come from the stretch
  rs().Settings().skyColor = Color(0, 0, 0);
  SceneObject& target = Make("Target");
  target.GetTransform().SetPosition({0, 0, 10});
  target.GetTransform().SetLocalScale({3, 3, 3});
  target.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.2f, 0.2f, 0.8f)).SetUnlit(true);
  target.AddComponent<Outline>(Color(1, 1, 0), 4);
  const Vector3 edge = camera->WorldToScreenPoint({-1.5f, 0, 8.5f});  // the front face's left edge
  struct Case {
    float scale;
    int sceneWidth;
    int rim = 0, soft = 0;
  } cases[] = {{1.0f, 200}, {0.5f, 100}};
  for (Case& c : cases) {
    rs().Settings().renderScale = c.scale;
    const Texture pic = rs().Capture();
    ASSERT_EQ(pic.Width(), 200);
    ASSERT_EQ(pic.Height(), 200);
    EXPECT_EQ(rs().LastFrameStats().sceneWidth, c.sceneWidth);
    EXPECT_EQ(rs().LastFrameStats().sceneHeight, c.sceneWidth);
    for (int x = static_cast<int>(edge.x) - 1; x > 0 && At(pic, {float(x), edge.y, 0}).g > 0.5f; --x) ++c.rim;
    const int row = pic.Height() - 1 - static_cast<int>(edge.y);
    c.soft = Between(pic, row, 0, 200, 0, Brightness(Color(0.2f, 0.2f, 0.8f)));
  }
  EXPECT_EQ(cases[0].soft, 0) << "quality 0 at full size: stepped edges";
  EXPECT_GE(cases[1].soft, 2) << "stretched: in-between values at the box's edges";
  EXPECT_GE(cases[0].rim, 3);
  EXPECT_NEAR(cases[1].rim, cases[0].rim, 1) << "the rim is as wide on screen at half the scene's pixels";
}

// Vertex colours tint the renderer's colour; lines turn corners with round joins.
TEST_F(RenderPicture, VertexColoursAndRoundJoins) {
  std::vector<MeshVertex> v(4);
  const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = corners[i];
    v[i].normal = {0, 0, -1};
    v[i].color = i < 2 ? Color(1, 0, 0) : Color(0, 0, 1);
  }
  auto quad = std::make_shared<Mesh>("Painted", v, std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  SceneObject& q = Make("Quad");
  q.GetTransform().SetPosition({-2, 0, 10});
  q.AddComponent<MeshRenderer>(quad, Color(1, 1, 0.5f)).SetUnlit(true);
  SceneObject& l = Make("Line");
  auto& line = l.AddComponent<LineRenderer>();
  line.SetWidth(0.6f);
  line.SetColor(Color(0, 1, 0));
  line.SetPositions({{1, -1.5f, 10}, {2, 1.5f, 10}, {3, -1.5f, 10}});  // a sharp peak
  rs().Settings().skyColor = Color(0, 0, 0);
  const Texture pic = rs().Capture();
  const Color bottom = At(pic, camera->WorldToScreenPoint({-2, -0.97f, 10}));
  const Color top = At(pic, camera->WorldToScreenPoint({-2, 0.97f, 10}));
  EXPECT_GT(bottom.r, 0.9f);
  EXPECT_LT(bottom.b, 0.2f);
  EXPECT_LT(top.r, 0.2f);
  EXPECT_GT(top.b, 0.4f);
  EXPECT_LT(top.b, 0.6f) << "blue x the renderer's 0.5";
  // Just above the peak, inside half the width: the round join covers it, a plain band would not.
  EXPECT_GT(At(pic, camera->WorldToScreenPoint({2, 1.5f + 0.25f, 10})).g, 0.8f);
}

// Static renderers of one look are merged into one mesh: fewer draw calls, the same picture; one
// that moves after all leaves the merge and shows where it is now.
TEST_F(RenderPicture, StaticRenderersMergeAndOneThatMovesLeaves) {
  rs().Settings().detailLevels = false;  // the merge keeps the finest meshes: compare like with like
  rs().Settings().mergeStill = false;      // the renderers not yet static are drawn instanced
  SceneObject& sun = Make("Sun");
  sun.GetTransform().SetEulerAngles({50, 20, 0});
  sun.AddComponent<Light>();
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 24; ++i) {
    SceneObject& o = Make("Piece");
    o.GetTransform().SetPosition({-5.0f + float(i % 6) * 2.0f, -3.0f + float(i / 6) * 2.0f, 14});
    o.GetTransform().SetEulerAngles({10.0f * i, 20, 0});
    o.GetTransform().SetLocalScale({0.8f, 0.6f, 0.8f});
    const std::shared_ptr<const Mesh> meshes[4] = {Mesh::Box(), Mesh::Sphere(), Mesh::Cylinder(), Mesh::Capsule()};
    all.push_back(&o.AddComponent<MeshRenderer>(meshes[i % 4],
                                                i % 2 ? Color(0.9f, 0.3f, 0.2f) : Color(0.2f, 0.5f, 0.9f)));
  }
  const Texture moving = rs().Capture();
  const int movingCalls = rs().LastFrameStats().drawCalls;
  for (MeshRenderer* r : all) r->SetStatic(true);
  const Texture merged = rs().Capture();
  EXPECT_EQ(movingCalls, 8) << "four meshes, each in the shadow map and the view";
  EXPECT_LE(rs().LastFrameStats().drawCalls, 4) << "one merged mesh per square of the ground, twice";
  int differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (std::fabs(Brightness(moving.GetPixel(x, y)) - Brightness(merged.GetPixel(x, y))) > 0.03f) ++differ;
  EXPECT_LT(differ, 20) << "the merge draws the same picture";

  const Vector3 old = all[0]->GetTransform().Position();
  all[0]->GetTransform().SetPosition({0, 0, 30});
  const Texture after = rs().Capture();
  const Color was = At(after, camera->WorldToScreenPoint(old));
  EXPECT_NEAR(Brightness(was), Brightness(rs().Settings().skyColor), 0.05f) << "gone from its old place";
  const Color now = At(after, camera->WorldToScreenPoint({0, 0, 29.5f}));
  EXPECT_GT(now.b, now.r);
}

// Renderers that have not moved (the pieces of a building standing whole) are merged like static
// ones: one call for the lot in the view and one in the shadow map, which is kept while nothing
// in it moves. A piece set moving leaves its merge, shows where it is now and casts its shadow
// there; the others stay merged.
TEST_F(RenderPicture, StillRenderersMergeUntilOneMovesAndTheShadowMapIsKept) {
  rs().Settings().detailLevels = false;
  SceneObject& sun = Make("Sun");
  sun.GetTransform().SetEulerAngles({50, 20, 0});
  sun.AddComponent<Light>();
  SceneObject& ground = Make("Ground");
  ground.GetTransform().SetPosition({0, -4, 14});
  ground.GetTransform().SetLocalScale({40, 0.2f, 40});
  ground.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.8f, 0.8f, 0.8f)).SetStatic(true);
  SceneObject& building = Make("Building");
  std::vector<Transform*> pieces;
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = Make("Piece", &building.GetTransform());
    o.GetTransform().SetPosition({-3.0f + float(i % 4) * 2.0f, -2.0f + float(i / 4) * 1.5f, 14});
    o.GetTransform().SetLocalScale({0.9f, 0.7f, 0.9f});
    // Each piece a mesh of its own, as a broken building's are.
    const auto& box = *Mesh::Box();
    auto mesh = std::make_shared<Mesh>("Piece", std::vector<MeshVertex>(box.Vertices()), std::vector<std::uint32_t>(box.Indices()));
    o.AddComponent<MeshRenderer>(mesh, i % 2 ? Color(0.9f, 0.3f, 0.2f) : Color(0.2f, 0.5f, 0.9f));
    pieces.push_back(&o.GetTransform());
  }
  rs().Settings().mergeStill = false;
  const Texture apart = rs().Capture();
  const int apartCalls = rs().LastFrameStats().drawCalls;
  rs().Settings().mergeStill = true;
  Frames(1);
  const Texture merged = rs().Capture();
  EXPECT_EQ(apartCalls, 26) << "twelve pieces and the ground, each in the shadow map and the view";
  const int mergedCalls = rs().LastFrameStats().drawCalls;
  EXPECT_LE(mergedCalls, 3) << "the ground's merge and the pieces' (one per square of the ground), in the view only: "
                               "the shadow map drawn a frame before holds";
  int differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (std::fabs(Brightness(apart.GetPixel(x, y)) - Brightness(merged.GetPixel(x, y))) > 0.03f) ++differ;
  EXPECT_LT(differ, 20) << "the merge draws the same picture";
  Frames(1);
  EXPECT_FALSE(rs().LastFrameStats().shadowMapDrawn) << "nothing moved: the shadow map drawn before holds";
  EXPECT_GT(rs().LastFrameStats().shadowCasters, 0);

  const Vector3 old = pieces[5]->Position();
  pieces[5]->SetPosition({0, 6, 14});
  const Texture after = rs().Capture();
  EXPECT_TRUE(rs().LastFrameStats().shadowMapDrawn) << "a caster moved";
  EXPECT_EQ(rs().LastFrameStats().drawCalls, 2 * (mergedCalls + 1))
      << "only the piece that moved is drawn on its own, in the view and the shadow map drawn again";
  const Vector3 was = camera->WorldToScreenPoint(old), now = camera->WorldToScreenPoint({0, 6, 14});
  EXPECT_GT(std::fabs(Brightness(At(after, was)) - Brightness(At(merged, was))), 0.1f) << "gone from its old place";
  EXPECT_GT(At(after, now).r, At(after, now).b) << "and shows at the new one";
  // Its shadow moved with it: the picture of the unmoved pieces and the ground changed where the
  // piece's shadow was or now is, so compare the still map's picture with it moved back.
  pieces[5]->SetPosition(old);
  const Texture back = rs().Capture();
  EXPECT_TRUE(rs().LastFrameStats().shadowMapDrawn);
  differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (std::fabs(Brightness(back.GetPixel(x, y)) - Brightness(merged.GetPixel(x, y))) > 0.03f) ++differ;
  EXPECT_LT(differ, 20) << "moved back, the picture and its shadows are as before";
}

// A round mesh small on screen is drawn with a coarser version of itself, with its outline
// where the finest one puts it: a sphere near, farther and far away.
TEST_F(RenderPicture, RoundMeshesSmallOnScreenAreDrawnCoarser) {
  rs().Settings().skyColor = Color(0, 0, 0);
  SceneObject& ball = Make("Ball");
  auto& r = ball.AddComponent<MeshRenderer>(Mesh::Sphere(), Color(1, 1, 1));
  r.SetUnlit(true);
  const auto& coarser = Mesh::Sphere()->Coarser();
  ASSERT_EQ(coarser.size(), 2u);
  struct Case {
    float distance;
    int detail;  // 0 the finest
  } cases[] = {{4, 0}, {10, 1}, {25, 2}};
  for (const Case& c : cases) {
    ball.GetTransform().SetPosition({0.3f, 0.2f, c.distance});
    const std::shared_ptr<const Mesh>& drawn = c.detail == 0 ? Mesh::Sphere() : coarser[c.detail - 1].mesh;
    int lit[2] = {0, 0};
    for (bool details : {true, false}) {
      rs().Settings().detailLevels = details;
      const Texture pic = rs().Capture();
      EXPECT_EQ(rs().LastFrameStats().triangles,
                static_cast<int>((details ? drawn : Mesh::Sphere())->Indices().size() / 3))
          << "at " << c.distance;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) lit[details ? 0 : 1] += Brightness(pic.GetPixel(x, y)) > 1.5f;
    }
    EXPECT_GT(lit[1], 20) << "at " << c.distance;
    // Pixels more than half covered, coarse against fine: the outline moves by a fraction of a pixel.
    EXPECT_LE(std::abs(lit[0] - lit[1]), std::max(2, lit[1] / 50)) << "at " << c.distance;
  }
}

// Every outline gets its own rim in its own colour, also past the first four (the mask holds
// four at a time), and a rim shows over another outlined mesh behind it.
TEST_F(RenderPicture, ManyOutlinesEachKeepTheirColour) {
  rs().Settings().skyColor = Color(0, 0, 0);
  const Color colours[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    SceneObject& o = Make("Target");
    o.GetTransform().SetPosition({-4.5f + 1.8f * float(i), 0, 10});
    o.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.3f, 0.3f, 0.3f)).SetUnlit(true);
    o.AddComponent<Outline>(colours[i], 3);
  }
  // Outlines 6 and 7, drawn in one round: a big box and a small one in front of its right half.
  SceneObject& back = Make("Back");
  back.GetTransform().SetPosition({0, 2.2f, 11});
  back.GetTransform().SetLocalScale({2, 2, 2});
  back.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.3f, 0.3f, 0.3f)).SetUnlit(true);
  back.AddComponent<Outline>(Color(0, 1, 0), 3);
  SceneObject& front = Make("Front");
  front.GetTransform().SetPosition({0.9f, 2.2f, 10});
  front.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.3f, 0.3f, 0.3f)).SetUnlit(true);
  front.AddComponent<Outline>(Color(1, 0.5f, 0), 3);
  const Texture pic = rs().Capture();
  const Vector3 frontLeft = camera->WorldToScreenPoint({0.4f, 2.2f, 10.5f});  // its silhouette's left edge
  const Color over = At(pic, {frontLeft.x - 2, frontLeft.y, 0});
  EXPECT_GT(over.r, 0.9f) << "the front box's rim over the box behind";
  EXPECT_NEAR(over.g, 0.5f, 0.1f);
  EXPECT_LT(over.b, 0.1f);
  for (int i = 0; i < 6; ++i) {
    const float x = -4.5f + 1.8f * float(i);
    for (float side : {-1.0f, 1.0f}) {
      // The silhouette's edge on this side: the box's front or back edge, whichever lies farther out.
      const Vector3 front = camera->WorldToScreenPoint({x + 0.5f * side, 0, 9.5f});
      const Vector3 back = camera->WorldToScreenPoint({x + 0.5f * side, 0, 10.5f});
      const Vector3 edge = (back.x - front.x) * side > 0 ? back : front;
      const Color rim = At(pic, {edge.x + 2 * side, edge.y, 0});
      EXPECT_NEAR(rim.r, colours[i].r, 0.1f) << "outline " << i << " side " << side;
      EXPECT_NEAR(rim.g, colours[i].g, 0.1f) << "outline " << i << " side " << side;
      EXPECT_NEAR(rim.b, colours[i].b, 0.1f) << "outline " << i << " side " << side;
      const Color inside = At(pic, {edge.x - 3 * side, edge.y, 0});
      EXPECT_NEAR(Brightness(inside), 0.9f, 0.1f) << "the box itself, outline " << i;
    }
  }
}
