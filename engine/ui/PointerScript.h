#pragma once
// Scripted pointer input for headless runs and tests: a gesture laid out over the coming
// frames and fed through the event system like the window's input.
//
//   PointerScript(engine).Press({100, 200}).MoveTo({300, 200}, 10).Release();
//   engine.RunFrames(12);   // one frame for the press, ten for the moves, one for the release
//
// Each action takes the next frame of the script, starting with the next frame the engine runs.

#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

class Engine;
enum class PointerAction;

class PointerScript {
 public:
  explicit PointerScript(Engine& engine, int pointerId = 0);

  PointerScript& Press(const Vector2& p);
  // Moves in `steps` equal steps from the current position, one step per frame.
  PointerScript& MoveTo(const Vector2& p, int steps = 1);
  // Releases at the current position.
  PointerScript& Release();
  PointerScript& ReleaseAt(const Vector2& p);
  // Leaves `frames` frames without input.
  PointerScript& Wait(int frames);

  // Frames from now until the last scripted action has been routed.
  int Frames() const { return cursor_; }
  Vector2 Position() const { return position_; }

 private:
  void Put(PointerAction action, const Vector2& p);

  Engine& engine_;
  int pointerId_;
  std::uint64_t base_;
  int cursor_ = 0;
  Vector2 position_{0.0f};
};

}  // namespace engine
