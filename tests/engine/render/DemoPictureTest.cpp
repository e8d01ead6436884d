#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {
// The picture's colour at a screen point (pixels from the bottom-left).
Color At(const Texture& pic, const Vector3& screen) {
  return pic.GetPixel(static_cast<int>(screen.x), pic.Height() - 1 - static_cast<int>(screen.y));
}
float Brightness(const Color& c) { return c.r + c.g + c.b; }
}  // namespace

// The demo scene, built in code or read from content/scenes/RenderDemo.json: the same checks hold for both.
class DemoPicture : public testing_support::EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    engine->GetModule<RenderSystem>().UseOffscreenRenderer();
    demo = OpenDemo(*engine, *scene, GetParam());
    Frames(2);
  }
  static Scene* OpenDemo(Engine& e, Scene& empty, bool fromFile) {
    if (!fromFile) {
      BuildRenderDemo(empty);
      return &empty;
    }
    SceneFiles::InstallSceneBuilder(e);
    e.SetAllowScenesOutsideBuildList(true);
    return &e.LoadSceneNow("RenderDemo");
  }
  RenderSystem& rs() { return engine->GetModule<RenderSystem>(); }
  Vector3 Screen(const Vector3& world) { return Camera::Main()->WorldToScreenPoint(world); }
  Scene* demo = nullptr;
};

INSTANTIATE_TEST_SUITE_P(CodeAndFile, DemoPicture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SceneFile" : "BuiltInCode"; });

TEST_P(DemoPicture, ShowsSkyBoxesLineAndDecal) {
  const Texture pic = rs().Capture();
  ASSERT_EQ(pic.Width(), 540);
  ASSERT_EQ(pic.Height(), 960);
  const Color sky = rs().Settings().skyColor;
  const Color top = pic.GetPixel(270, 5);
  EXPECT_NEAR(top.r, sky.r, 0.01);
  EXPECT_NEAR(top.b, sky.b, 0.01);
  // The red box's top face.
  const Color red = At(pic, Screen({-3.5f, 2, 2}));
  EXPECT_GT(red.r, 0.5f);
  EXPECT_GT(red.r, 2 * red.g);
  // The white flight line at its highest point.
  const Color line = At(pic, Screen({0, 3.3f, 0}));
  EXPECT_GT(line.r, 0.95f);
  EXPECT_GT(line.b, 0.95f);
  // The crosshair decal, projected from 100 units up onto the ground below.
  const Color decal = At(pic, Screen({0.5f, 0, -1}));
  EXPECT_GT(decal.r, 0.5f);
  EXPECT_LT(decal.g, 0.25f);
  // Beside the decal the ground is green.
  const Color ground = At(pic, Screen({-2.5f, 0, -1}));
  EXPECT_GT(ground.g, ground.r);
}

TEST_P(DemoPicture, ShadowsReachTheShadowDistanceSetAtRunTime) {
  // In the shadow of the tall orange box; a sunny spot for comparison.
  const Vector3 shaded = Screen({2.6f, 0, 11});
  const Vector3 sunny = Screen({-2.5f, 0, -2});
  ASSERT_GT(shaded.z, 15.0f);
  rs().SetShadowDistance(60);
  const Texture with = rs().Capture();
  RenderPipeline::SetShadowDistance(0);
  const Texture none = rs().Capture();
  RenderPipeline::SetShadowDistance(shaded.z * 0.5f);  // too short to reach the spot
  const Texture near = rs().Capture();
  EXPECT_LT(Brightness(At(with, shaded)), 0.8f * Brightness(At(none, shaded)));
  EXPECT_NEAR(Brightness(At(near, shaded)), Brightness(At(none, shaded)), 0.02f);
  EXPECT_NEAR(Brightness(At(with, sunny)), Brightness(At(none, sunny)), 0.02f);
}

TEST_P(DemoPicture, DecalReachesOnlyWithinItsDepthAndWhileEnabled) {
  DecalProjector* decal = demo->Find("Crosshair")->GetComponent<DecalProjector>();
  const Vector3 spot = Screen({0.5f, 0, -1});
  auto isRed = [](const Color& c) { return c.r > 0.5f && c.g < 0.25f; };
  ASSERT_TRUE(isRed(At(rs().Capture(), spot)));
  decal->SetDepth(99.5f);  // stops half a unit above the ground
  EXPECT_FALSE(isRed(At(rs().Capture(), spot)));
  decal->SetDepth(100.5f);
  EXPECT_TRUE(isRed(At(rs().Capture(), spot)));
  decal->SetEnabled(false);
  EXPECT_FALSE(isRed(At(rs().Capture(), spot)));
  // Moved over the red box, it lands on the box's top (2 units up) and not on the ground beside it.
  decal->SetEnabled(true);
  decal->GetTransform().SetPosition({-3.5f, 100, 2});
  const Color top = At(rs().Capture(), Screen({-3.5f, 2, 2}));
  EXPECT_GT(top.r, 0.5f);
  EXPECT_LT(top.g, 0.1f);  // the crosshair's red, not the box's lit colour
}

TEST_P(DemoPicture, ScreenshotRequestWritesThePictureOfTheNextFrame) {
  const auto file = temp.Path() / "shots" / "demo.png";
  rs().RequestScreenshot(file);
  Frames(1);
  const Texture shot = Texture::LoadFile(file);
  EXPECT_EQ(shot.Pixels(), rs().Capture().Pixels());
}

TEST(DemoScene, FileAndCodeDrawTheSamePicture) {
  auto picture = [](bool fromFile) {
    Engine e;
    e.UseFixedFrameTime(1.0f / 60.0f);
    e.GetModule<RenderSystem>().UseOffscreenRenderer();
    if (fromFile) {
      SceneFiles::InstallSceneBuilder(e);
      e.SetAllowScenesOutsideBuildList(true);
      e.LoadSceneNow("RenderDemo");
    } else {
      BuildRenderDemo(e.CreateScene("RenderDemo"));
    }
    e.RunFrames(2);
    return e.GetModule<RenderSystem>().Capture();
  };
  const Texture fromFile = picture(true);
  const Texture fromCode = picture(false);
  // The file's numbers go through text and Euler angles, so a few edge pixels may round the other
  // way; a missing or moved object would change thousands.
  ASSERT_EQ(fromFile.Width(), fromCode.Width());
  int differ = 0;
  for (int y = 0; y < fromFile.Height(); ++y)
    for (int x = 0; x < fromFile.Width(); ++x) differ += !(fromFile.GetPixel(x, y) == fromCode.GetPixel(x, y));
  EXPECT_LT(differ, 100);
}

class Overlay : public testing_support::EngineTest {};

TEST_F(Overlay, QuadsAreDrawnInScreenPixelsWithTextureUpRightAndRotation) {
  engine->GetModule<Screen>().SetSize(320, 240);
  auto& rs = engine->GetModule<RenderSystem>();
  rs.UseOffscreenRenderer();
  Texture tex(2, 2, Color::Clear());
  tex.SetSmooth(false);
  tex.SetPixel(0, 0, Color::Red());    // top-left
  tex.SetPixel(1, 0, Color::Green());  // top-right
  tex.SetPixel(0, 1, Color::Blue());   // bottom-left
  tex.SetPixel(1, 1, Color::White());
  int width = 0;
  rs.onOverlay.Add([&](QuadBatch& q) {
    width = q.Width();
    q.Draw(Rect{10, 20, 30, 40}, Color(1, 1, 0, 1));              // plain yellow
    q.Draw(Rect{100, 100, 100, 100}, Color::White(), &tex);        // upright
    q.Draw(Rect{220, 100, 80, 80}, Color::White(), &tex, {0, 0, 1, 1}, 90);  // turned a quarter left
    q.Draw(Rect{10, 150, 40, 40}, Color(1, 1, 1, 0.5f));           // half see-through white over the sky
  });
  const Texture pic = rs.Capture();
  EXPECT_EQ(width, 320);
  auto px = [&](int x, int y) { return pic.GetPixel(x, pic.Height() - 1 - y); };
  EXPECT_EQ(px(25, 40), Color(1, 1, 0, 1));
  EXPECT_NE(px(45, 40), Color(1, 1, 0, 1));                 // outside the quad
  EXPECT_EQ(px(125, 175), Color::Red());                     // top-left quarter
  EXPECT_EQ(px(175, 175), Color::Green());
  EXPECT_EQ(px(125, 125), Color::Blue());
  EXPECT_EQ(px(175, 125), Color::White());
  // A quarter turn counter-clockwise brings the top-left corner to the bottom-left.
  EXPECT_EQ(px(240, 120), Color::Red());
  EXPECT_EQ(px(240, 160), Color::Green());
  const Color sky = rs.Settings().skyColor;
  const Color half = px(30, 170);
  EXPECT_NEAR(half.r, (sky.r + 1) / 2, 0.01);
  EXPECT_NEAR(half.b, (sky.b + 1) / 2, 0.01);
}

// Plain quads join the draw call of the pictures around them; only a change from one picture to
// another starts a new call. A plain quad in a picture's call is its colour alone.
TEST_F(Overlay, PlainQuadsShareTheDrawCallOfThePicturesAroundThem) {
  engine->GetModule<Screen>().SetSize(320, 240);
  auto& rs = engine->GetModule<RenderSystem>();
  rs.UseOffscreenRenderer();
  Texture green(1, 1, Color::Green()), blue(1, 1, Color::Blue());
  rs.onOverlay.Add([&](QuadBatch& q) {
    q.Draw(Rect{0, 0, 20, 20}, Color::Red());                // plain, before any picture
    q.Draw(Rect{30, 0, 20, 20}, Color::White(), &green);
    q.Draw(Rect{60, 0, 20, 20}, Color(1, 1, 0, 1));          // plain, between two of the same picture
    q.Draw(Rect{90, 0, 20, 20}, Color::White(), &green);
    q.Draw(Rect{120, 0, 20, 20}, Color::White(), &blue);     // another picture: a new call
    q.Draw(Rect{150, 0, 20, 20}, Color::Red());              // plain, after it
    q.Draw(Rect{55, 5, 10, 10}, Color::White(), &blue);      // over the yellow: order is kept
  });
  const Texture pic = rs.Capture();
  EXPECT_EQ(rs.LastFrameStats().drawCalls, 2) << "the green one's and the blue one's";
  auto px = [&](int x, int y) { return pic.GetPixel(x, pic.Height() - 1 - y); };
  EXPECT_EQ(px(10, 10), Color::Red());
  EXPECT_EQ(px(40, 10), Color::Green());
  EXPECT_EQ(px(75, 10), Color(1, 1, 0, 1));
  EXPECT_EQ(px(60, 10), Color::Blue());
  EXPECT_EQ(px(130, 10), Color::Blue());
  EXPECT_EQ(px(160, 10), Color::Red());
}

TEST_F(Overlay, NullRendererDrawsNothingAndSaysSoOnCapture) {
  auto& rs = engine->GetModule<RenderSystem>();
  EXPECT_EQ(rs.Kind(), RendererKind::Null);
  bool raised = false;
  rs.onOverlay.Add([&](QuadBatch&) { raised = true; });
  LogCapture log;
  rs.RequestScreenshot(temp.Path() / "x.png");
  Frames(1);
  EXPECT_FALSE(raised);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "x.png"));
  EXPECT_THROW(rs.Capture(), Error);
}

TEST_P(DemoPicture, PointsThatAreNotFiniteLeaveTheRestOfTheLineAndHideTheDecal) {
  // An endless flight curve: a point is infinite, the crosshair above it nowhere.
  LineRenderer* line = demo->Find("Flight Line")->GetComponent<LineRenderer>();
  const float inf = std::numeric_limits<float>::infinity();
  line->SetPosition(13, {inf, inf, inf});
  demo->Find("Crosshair")->GetTransform().SetPosition({std::nanf(""), 100, 0});
  const Texture pic = rs().Capture();
  const Color mid = At(pic, Screen({0, 3.3f, 0}));
  EXPECT_GT(mid.r, 0.95f);  // the segment from point 11 to 12, next to the infinite one, is drawn
  const Color ground = At(pic, Screen({0.5f, 0, -1}));
  EXPECT_GT(ground.g, ground.r);  // no crosshair
}
