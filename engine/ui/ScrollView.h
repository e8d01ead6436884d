#pragma once
// A list taller than its place, moved up and down by a finger or the mouse wheel. It sits on the
// viewport, which has a RectMask (the list shows only inside it) and a touch-target image (so
// presses between the list's items reach it); `content` is the list's rectangle, a child of the
// viewport anchored at its top. A drag on the viewport moves the list with the finger. A drag
// that starts on a button of the list moves it too once the finger has gone `dragThreshold`
// screen pixels: the button is let go then, without a click. The list stays between its ends
// (its top at the viewport's top, its bottom no higher than the viewport's bottom). Each notch
// of the mouse wheel moves it `wheelStep` units while the viewport is active.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

class ScrollView : public Component,
                   public PointerPressHandler,
                   public PointerDragHandler,
                   public PointerReleaseHandler,
                   public PointerInnerDragHandler {
  SALVO_REFLECT(ScrollView);

 public:
  // How far the list is moved up from its top end, in the canvas's units.
  float Offset() const;
  void SetOffset(float offset);  // kept between 0 and MaxOffset()
  float MaxOffset() const;
  // Moves the list the least that shows all of `child` (a rectangle inside the list).
  void Reveal(const RectTransform& child);
  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }

  void OnPointerPress(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerRelease(const PointerEvent& e) override;
  void OnPointerInnerDrag(const PointerEvent& e) override;

 protected:
  void OnFrame() override;

 private:
  RectTransform* Viewport() const;
  float UnitsPerPixel() const;
  void Grab(const PointerEvent& e);

  Ref<RectTransform> content_;
  float dragThreshold_ = 12.0f;
  float wheelStep_ = 120.0f;

  int grabbed_ = -1;  // the pointer moving the list, -1 for none
  float grabOffset_ = 0, grabY_ = 0;
};

}  // namespace engine
