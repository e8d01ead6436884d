/*
 * Turns chained gesture calls into raw pointer events that are queued at once, each stamped with
 * the frame it is due on; a frame cursor and the last position carry over from call to call.
 */
#include "engine/ui/PointerScript.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace engine {

PointerScript::PointerScript(Engine& engine, int pointerId)
    : engine_(engine), pointerId_(pointerId), base_(engine.GetTime().frameCount) {}

void PointerScript::Put(PointerAction action, const Vector2& p) {
  RawPointerInput in;
  in.action = action;
  in.pointerId = pointerId_;
  in.position = p;
  // With a frameCount of 10 at construction the first action is due on frame 11 and, after
  // Wait(2), the next on 14.
  in.dueFrame = base_ + 1 + static_cast<std::uint64_t>(cursor_);
  UiModule::Of(engine_).Events().Queue(in);
  position_ = p;
  ++cursor_;
}

PointerScript& PointerScript::Press(const Vector2& p) {
  Put(PointerAction::Press, p);
  return *this;
}

PointerScript& PointerScript::MoveTo(const Vector2& p, int steps) {
  steps = std::max(1, steps);
  // Copied because Put overwrites position_ on every step.
  const Vector2 from = position_;
  for (int i = 1; i <= steps; ++i) Put(PointerAction::Move, from + (p - from) * (float(i) / steps));
  return *this;
}

PointerScript& PointerScript::Release() { return ReleaseAt(position_); }

PointerScript& PointerScript::ReleaseAt(const Vector2& p) {
  Put(PointerAction::Release, p);
  return *this;
}

PointerScript& PointerScript::Wait(int frames) {
  cursor_ += std::max(0, frames);
  return *this;
}

}  // namespace engine
