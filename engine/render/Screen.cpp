/*
 * Keeps the screen's pixel size and optional safe area, and raises onResize only once both new
 * dimensions are stored.
 */
#include "engine/render/Screen.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

Screen::Screen(Engine&) {}

Screen& Screen::Get() { return Engine::Current().GetModule<Screen>(); }

void Screen::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Stops repeated reports of one size from reaching listeners.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  onResize.Raise(width_, height_);
}

Rect Screen::SafeArea() const {
  // Without an override, the area follows later resizes.
  if (safeArea_) return *safeArea_;
  return {0, 0, float(width_), float(height_)};
}

void Screen::SetSafeArea(const Rect& area) { safeArea_ = area; }
void Screen::ResetSafeArea() { safeArea_.reset(); }

}  // namespace engine
