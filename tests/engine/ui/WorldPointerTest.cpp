// Presses that no interface element takes reach 3D colliders through the main camera.

#include "UiTestSupport.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

using engine::PointerScript;
using engine::Vector2;
using engine::Vector3;
using ui_test::Recorder;
using ui_test::UiTest;

namespace {

class WorldPointerTest : public UiTest {
 protected:
  WorldPointerTest() {
    SetScreen({540, 960});
    Make("Camera").AddComponent<engine::Camera>();  // at the origin, looking along +z
    // A 2 m box 10 m ahead, with the handler on its parent (a button model, say).
    auto& model = Make("FireButton");
    model.GetTransform().SetPosition({0, 0, 10});
    target = &model.AddComponent<Recorder>();
    auto& shape = Make("Shape", &model.GetTransform());
    shape.GetTransform().SetLocalPosition({0, 0, 0});
    shape.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
  }
  void Tap(Vector2 p) {
    PointerScript s(*engine);
    s.Press(p).Release();
    Frames(s.Frames());
  }
  Recorder* target = nullptr;
};

TEST_F(WorldPointerTest, PressOnEmptyInterfaceReachesTheColliderHandler) {
  Tap({270, 480});
  ASSERT_EQ(target->Kinds(), "press release click");
  const auto& e = target->log[0].event;
  EXPECT_TRUE(e.onWorldObject);
  EXPECT_NEAR(e.worldPosition.z, 9.0f, 1e-3f) << "the box's near face";
  EXPECT_EQ(e.pressed.Get(), &target->GetSceneObject());

  Tap({20, 20});  // beside the box: nothing
  EXPECT_EQ(target->log.size(), 3u);

  // Released beside the box: no click.
  PointerScript away(*engine);
  away.Press({270, 480}).MoveTo({20, 20}).Release();
  Frames(away.Frames());
  EXPECT_EQ(target->Kinds(), "press release click press drag release");
}

TEST_F(WorldPointerTest, InterfaceElementsInFrontBlockTheWorld) {
  Box("Panel", {540, 960}, {400, 400});  // over the screen's centre, no handler of its own
  Tap({270, 480});
  EXPECT_EQ(target->Kinds(), "");
}

}  // namespace
