#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

float Time::DeltaTime() {
  const TimeState& t = Engine::Current().GetTime();
  return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Current().GetTime().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Engine::Current().GetTime().fixedDeltaTime; }
float Time::TimeScale() { return Engine::Current().GetTime().timeScale; }
// NaN also becomes 0: its comparison with 0 is false, so std::max returns the first argument.
void Time::SetTimeScale(float s) { Engine::Current().GetTime().timeScale = std::max(0.0f, s); }
double Time::GameTime() { return Engine::Current().GetTime().time; }
double Time::RealTime() { return Engine::Current().GetTime().unscaledTime; }
std::uint64_t Time::FrameCount() { return Engine::Current().GetTime().frameCount; }
std::uint64_t Time::PhysicsStepCount() { return Engine::Current().GetTime().stepCount; }

void InputState::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  for (const Change& c : queued_) {
    const std::size_t i = Index(c.key);
    if (c.down) {
      if (!held_[i]) down_[i] = true;
      held_[i] = true;
    } else {
      if (held_[i]) up_[i] = true;
      held_[i] = false;
    }
  }
  queued_.clear();
  wheel_ = queuedWheel_;
  queuedWheel_ = 0;
}

bool Input::GetKey(Key k) { return Engine::Current().GetInput().GetKey(k); }
bool Input::GetKeyDown(Key k) { return Engine::Current().GetInput().GetKeyDown(k); }
bool Input::GetKeyUp(Key k) { return Engine::Current().GetInput().GetKeyUp(k); }
float Input::Wheel() { return Engine::Current().GetInput().Wheel(); }

}  // namespace engine
