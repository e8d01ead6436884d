#pragma once
// The screen the game is drawn on: its size and safe area in pixels (x and y from the
// bottom-left corner). In the window the window sets them; headless they come from the
// command line or a test. The game is portrait: 540 × 960 unless told otherwise.

#include "engine/core/Event.h"
#include "engine/core/Module.h"
#include "engine/math/Math.h"

#include <optional>

namespace engine {

class Engine;

class Screen : public Module {
 public:
  explicit Screen(Engine& engine);
  // The current engine's screen.
  static Screen& Get();

  int Width() const { return width_; }
  int Height() const { return height_; }
  float Aspect() const { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }
  // Sizes below 1 pixel are taken as 1. Raises onResize when the size changes.
  void SetSize(int width, int height);

  // The part of the screen not covered by notches and rounded corners; the whole screen
  // unless one was set.
  Rect SafeArea() const;
  void SetSafeArea(const Rect& area);
  void ResetSafeArea();

  // Raised with the new width and height after every change of size.
  Event<int, int> onResize;

  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  std::optional<Rect> safeArea_;
};

}  // namespace engine
