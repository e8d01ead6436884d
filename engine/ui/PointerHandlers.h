#pragma once
// Pointer handler interfaces. A component (an interface element's, or one on the scene
// object of a 3D collider) implements those it needs next to engine::Component:
//
//   class Knob : public engine::Component, public engine::PointerPressHandler,
//                public engine::PointerDragHandler { ... };
//
// The press goes to the object that takes it; the drag steps and the release of the same
// pointer go to that object wherever the pointer moves; the click follows the release when
// the pointer is still over it. Only enabled components of active objects are called. A drag
// the pressed object does not take goes to the nearest parent that takes inner drags.

#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerPressHandler {
 public:
  virtual ~PointerPressHandler() = default;
  virtual void OnPointerPress(const PointerEvent& e) = 0;
};

class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void OnPointerDrag(const PointerEvent& e) = 0;
};

// Drags of a pointer pressed on something inside this object that takes no drags itself (a
// button in a scrolling list): the nearest such parent is told each step. It may take the
// pointer over (EventSystem::TakePointer) to have the drag and the release for itself.
class PointerInnerDragHandler {
 public:
  virtual ~PointerInnerDragHandler() = default;
  virtual void OnPointerInnerDrag(const PointerEvent& e) = 0;
};

class PointerReleaseHandler {
 public:
  virtual ~PointerReleaseHandler() = default;
  virtual void OnPointerRelease(const PointerEvent& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};

}  // namespace engine
