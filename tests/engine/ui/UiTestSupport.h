/*
 * Gives each interface test a 1080 by 1920 screen with one canvas, plus helpers that hang elements
 * below it. A test can add a control or a Recorder to the object of a built element, play a
 * pointer script and check the outcome.
 */
#pragma once
// A canvas on a chosen screen and helpers to build interface elements.

#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace ui_test {

// Writes down every pointer event it gets.
class Recorder : public engine::Component,
                 public engine::PointerPressHandler,
                 public engine::PointerDragHandler,
                 public engine::PointerReleaseHandler,
                 public engine::PointerClickHandler {
 public:
  struct Entry {
    std::string kind;
    // Held by value, so a test can still inspect the event after its dispatch has ended.
    engine::PointerEvent event;
  };
  void OnPointerPress(const engine::PointerEvent& e) override { log.push_back({"press", e}); }
  void OnPointerDrag(const engine::PointerEvent& e) override { log.push_back({"drag", e}); }
  void OnPointerRelease(const engine::PointerEvent& e) override { log.push_back({"release", e}); }
  void OnPointerClick(const engine::PointerEvent& e) override { log.push_back({"click", e}); }

  // Joins the kinds in order of arrival with single spaces, as in "press release click"; an empty
  // log gives "".
  std::string Kinds() const {
    std::string s;
    for (const auto& e : log) s += (s.empty() ? "" : " ") + e.kind;
    return s;
  }
  std::vector<Entry> log;
};

class UiTest : public testing_support::EngineTest {
 protected:
  UiTest() {
    ui = &engine::UiModule::Of(*engine);
    engine::Screen::Get().SetSize(1080, 1920);
    canvasObject = &Make("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvas = &canvasObject->AddComponent<engine::Canvas>();
  }

  // Box positions stay in canvas units while pointer positions are screen pixels: on a 540 by 960
  // screen, a box at {540, 960} covers pixel {270, 480}. Fractions of a pixel are cut off.
  void SetScreen(engine::Vector2 size) {
    engine::Screen::Get().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
  }

  // An element under `parent` (the canvas when null) with the given anchors, position and size.
  engine::RectTransform& Element(const std::string& name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                 engine::Vector2 position, engine::Vector2 size,
                                 engine::Vector2 pivot = {0.5f, 0.5f}, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = Make(name, &(parent ? parent : canvasObject)->GetTransform());
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot(pivot);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
  }
  // A centred image of `size` at canvas point `center` (canvas units from the lower-left corner).
  engine::Image& Box(const std::string& name, engine::Vector2 center, engine::Vector2 size,
                     engine::SceneObject* parent = nullptr) {
    // Both anchors sit in the lower-left corner, so the position counts from there and the size
    // delta is the full size. Centre {540, 960} with size {300, 120} spans x 390 to 690 and y 900
    // to 1020.
    auto& r = Element(name, {0, 0}, {0, 0}, center, size, {0.5f, 0.5f}, parent);
    return r.GetSceneObject().AddComponent<engine::Image>();
  }

  engine::UiModule* ui = nullptr;
  engine::SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_test
