#pragma once
// Turns the window's SDL mouse and touch events into pointer input for the event system.
// The mouse (left button) is pointer 0; each touch finger gets the lowest free id from 1 up
// for as long as it touches, so fingers keep their own pressed elements. Window coordinates
// (y down) become screen pixels (y up); touches synthesised as mouse events are ignored.

#include "engine/math/Math.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace engine {

class EventSystem;

class SdlPointerInput {
 public:
  explicit SdlPointerInput(EventSystem& events) : events_(events) {}

  // Handles a mouse or touch event; other events are left alone. `screen` is the
  // drawable size in pixels. True when the event was a pointer event.
  bool Handle(const SDL_Event& e, const Vector2& screen);

 private:
  int IdForFinger(std::int64_t finger, bool allocate);

  EventSystem& events_;
  std::map<std::int64_t, int> fingers_;
};

}  // namespace engine
