#pragma once
// A screen-space canvas on a 1080 x 1920 screen and helpers to place interface elements.

#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "tests/support/TestSupport.h"

namespace toolkit_test {

class UiFixture : public testing_support::EngineTest {
 protected:
  UiFixture() {
    engine::UiModule::Of(*engine);
    engine::Screen::Get().SetSize(1080, 1920);
    canvasObject = &Make("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>();
  }
  // A centred element of `size` at canvas point `center` (from the lower-left corner).
  engine::RectTransform& Element(const std::string& name, engine::Vector2 center, engine::Vector2 size,
                                 engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = Make(name, &(parent ? parent : canvasObject)->GetTransform());
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(center);
    return r;
  }
  engine::Image& Box(const std::string& name, engine::Vector2 center, engine::Vector2 size,
                     engine::SceneObject* parent = nullptr) {
    return Element(name, center, size, parent).GetSceneObject().AddComponent<engine::Image>();
  }
  // Clicks at a canvas point (the canvas is screen-sized here) and runs the frames it takes.
  void Click(engine::Vector2 at) {
    engine::PointerScript s(*engine);
    s.Press(at).Release();
    Frames(s.Frames());
  }

  engine::SceneObject* canvasObject = nullptr;
};

}  // namespace toolkit_test
