// Fitting the interface to the screen's shape and to the 3D view: the expanding canvas on
// portrait, landscape and tablet screens and across a resize, an element pinned to another
// element or to a 3D object, and the pressed look of a control.

#include "ToolkitUiSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "toolkit/ui/CanvasExpand.h"
#include "toolkit/ui/FollowTarget.h"
#include "toolkit/ui/PressFeedback.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using Brassworks::Utilities::CanvasExpand;
using Brassworks::Utilities::FollowTarget;
using Brassworks::Utilities::PressFeedback;

class ScreenFit : public toolkit_test::UiFixture {
 protected:
  Canvas& canvas() { return *canvasObject->GetComponent<Canvas>(); }
  Vector2 CanvasSize() { return canvasObject->GetComponent<RectTransform>()->Size(); }
};

TEST_F(ScreenFit, TheExpandingCanvasKeepsTheWholeReferenceOnEveryScreenShape) {
  canvasObject->AddComponent<CanvasExpand>();
  struct Case {
    int w, h;
    Vector2 units;  // the canvas's size in reference units
  } cases[] = {
      {1080, 1920, {1080, 1920}},     // the reference itself
      {540, 960, {1080, 1920}},       // the same shape, smaller
      {1125, 2436, {1080, 2338.56f}}, // narrower: the width matches, the extra height is room
      {1280, 720, {3413.33f, 1920}},  // landscape: the height matches
      {1536, 2048, {1440, 1920}},     // a tablet is wider than the reference too
  };
  for (const Case& c : cases) {
    Screen::Get().SetSize(c.w, c.h);
    Frames(2);  // the change is taken up within the frames that follow
    EXPECT_NEAR(CanvasSize().x, c.units.x, 0.1f) << c.w << "x" << c.h;
    EXPECT_NEAR(CanvasSize().y, c.units.y, 0.1f) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenFit, APinnedElementStaysOnItsTargetElementOrOn3DObjectAsTheyMove) {
  Screen::Get().SetSize(540, 960);  // half the reference: offsets shrink with the canvas
  Frames(1);
  RectTransform& wheel = Element("Wheel", {200, 300}, {100, 100});
  RectTransform& hint = Element("Hint", {0, 0}, {50, 50});
  SceneObject& camera = Make("Camera");
  camera.AddComponent<Camera>().SetMain(true);
  SceneObject& button = Make("Button");
  button.GetTransform().SetPosition({0, 0, 10});  // straight ahead: the screen's centre
  SceneObject& pinned3d = Element("On Button", {0, 0}, {50, 50}).GetSceneObject();
  auto& f = hint.GetSceneObject().AddComponent<FollowTarget>();
  auto& g = pinned3d.AddComponent<FollowTarget>();
  Frames(1);
  EXPECT_FALSE(f.Follow()) << "no target yet";

  f.SetTargetPath("Canvas/Wheel");  // found by its path in the scene, as in another prefab
  f.SetOffset({0, 100});             // canvas units
  g.SetTargetPath("Button");
  Frames(1);
  EXPECT_NEAR(hint.GetTransform().Position().x, 100, 0.01f);
  EXPECT_NEAR(hint.GetTransform().Position().y, 150 + 50, 0.01f) << "100 units above it at half scale";
  EXPECT_NEAR(pinned3d.GetTransform().Position().x, 270, 0.5f);
  EXPECT_NEAR(pinned3d.GetTransform().Position().y, 480, 0.5f);

  wheel.SetAnchoredPosition({800, 1000});
  button.GetTransform().SetPosition({2, 0, 10});
  Frames(1);
  EXPECT_NEAR(hint.GetTransform().Position().x, 400, 0.01f);
  EXPECT_NEAR(hint.GetTransform().Position().y, 550, 0.01f);
  EXPECT_GT(pinned3d.GetTransform().Position().x, 300) << "follows the object to the right";

  const Vector3 before = pinned3d.GetTransform().Position();
  button.GetTransform().SetPosition({0, 0, -10});  // behind the camera: nothing to pin to
  Frames(1);
  EXPECT_EQ(pinned3d.GetTransform().Position(), before);
}

TEST_F(ScreenFit, AHeldControlShrinksAndSpringsBackWhereverTheFingerLifts) {
  Image& image = Box("Button", {540, 960}, {200, 200});
  image.GetSceneObject().AddComponent<Button>();
  auto& feedback = image.GetSceneObject().AddComponent<PressFeedback>();
  Transform& t = image.GetTransform();
  PointerScript s(*engine);
  s.Press({540, 960}).Wait(20).MoveTo({100, 100}).Release();
  Frames(10);
  EXPECT_TRUE(feedback.IsHeld());
  EXPECT_NEAR(t.LocalScale().x, 0.86f, 1e-4f);
  Frames(s.Frames() + 30 - 10);
  EXPECT_FALSE(feedback.IsHeld()) << "released away from the button";
  EXPECT_NEAR(t.LocalScale().x, 1, 1e-4f);

  PointerScript again(*engine);
  again.Press({540, 960});
  Frames(again.Frames() + 10);
  ASSERT_LT(t.LocalScale().x, 0.9f);
  image.GetSceneObject().SetActive(false);  // hidden while held
  EXPECT_EQ(t.LocalScale(), Vector3(1.0f)) << "back at rest at once";
}

}  // namespace
