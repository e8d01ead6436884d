/*
 * Translates SDL mouse and finger events into Press, Move and Release calls on the event system.
 * Mouse positions arrive in window points and finger positions as fractions of the window, so each
 * has its own conversion. The finger map ties SDL's finger ids to pointer ids from the down event
 * to the up event.
 */
#include "engine/ui/SdlPointerInput.h"

#include "engine/ui/EventSystem.h"

#include <SDL.h>

namespace engine {

namespace {

// Window point (y down) to screen pixels (y up), scaling from the window's size to the drawable's.
Vector2 FromWindow(std::uint32_t windowId, int x, int y, const Vector2& screen) {
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
  const float sx = w > 0 ? screen.x / w : 1.0f, sy = h > 0 ? screen.y / h : 1.0f;
  // The half aims at the middle of the window point: with a window 100 high and a drawable 200
  // high, y 0 becomes 199.
  return {(x + 0.5f) * sx, screen.y - (y + 0.5f) * sy};
}

}  // namespace

int SdlPointerInput::IdForFinger(std::int64_t finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int id = 1;
  // Scans again after each clash because the map is ordered by finger, not by id; with 1 and 3 in
  // use the result is 2.
  for (bool taken = true; taken; ) {
    taken = false;
    for (const auto& [f, used] : fingers_)
      if (used == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_[finger] = id;
  return id;
}

bool SdlPointerInput::Handle(const SDL_Event& e, const Vector2& screen) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const Vector2 p = FromWindow(e.button.windowID, e.button.x, e.button.y, screen);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        events_.Press(p, 0);
      else
        events_.Release(p, 0);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      if (e.motion.state & SDL_BUTTON_LMASK)
        events_.Move(FromWindow(e.motion.windowID, e.motion.x, e.motion.y, screen), 0);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vector2 p{e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y};
      const int id = IdForFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      // A move or release of a finger with no recorded press is consumed without being forwarded.
      if (id < 0) return true;
      if (e.type == SDL_FINGERDOWN) {
        events_.Press(p, id);
      } else if (e.type == SDL_FINGERMOTION) {
        events_.Move(p, id);
      } else {
        events_.Release(p, id);
        fingers_.erase(e.tfinger.fingerId);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
