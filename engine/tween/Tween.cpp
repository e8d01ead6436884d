/*
 * Runs the clock, loops and callbacks of a tween, while the subclass supplies Startup and Apply.
 * Advance spends the delay, calls Begin on the first run, counts whole loops and shows the current
 * one through ApplyAt. Complete jumps to the end through Finish, which closes with Die. Callbacks
 * may kill or pause the tween, so its flags are checked again after them where work remains. Once
 * killed_ is set, the playback methods do nothing.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Calls a copy, so that the callback may kill (and so clear) the tween it belongs to.
void Call(const std::function<void()>& fn) {
  if (!fn) return;
  auto copy = fn;
  copy();
}
}  // namespace

Tween::Tween(float duration) : duration_(std::max(0.0f, duration)) {}
Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  ease_ = ease;
  overshoot_ = overshoot;
  period_ = period;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // 0 becomes 1 loop, and a negative count becomes -1, which means endless.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  ignoreTimeScale_ = ignore;
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  hasTarget_ = true;
  target_ = target.Token();
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  onStepComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  onKill_ = std::move(fn);
  return *this;
}

void Tween::Play() {
  if (killed_) return;
  playing_ = true;
}

void Tween::Pause() {
  if (killed_) return;
  playing_ = false;
}

void Tween::Rewind() {
  if (killed_) return;
  if (TargetDestroyed()) {
    Die(false);
    return;
  }
  playing_ = false;
  // started_ stays true, so a replay keeps the start values from the first Startup and does not
  // call OnStart again; only the delay runs anew.
  if (started_) ApplyAt(0, 0.0f);
  delayDone_ = false;
  delayElapsed_ = 0;
  elapsed_ = 0;
  completedLoops_ = 0;
}

void Tween::Restart() {
  if (killed_) return;
  Rewind();
  Play();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) {
    // An endless tween has no end, so Complete returns with it still alive and the Die below ends
    // it where it stands.
    Complete();
    if (killed_) return;
  }
  Die(true);
}

void Tween::Complete() {
  if (killed_ || loops_ < 0) return;
  if (TargetDestroyed()) {
    Die(false);
    return;
  }
  if (!started_) Begin();
  if (killed_) return;
  delayDone_ = true;
  completedLoops_ = loops_ - 1;
  elapsed_ = duration_;
  Finish();
}

void Tween::Begin() {
  started_ = true;
  Startup();
  Call(onStart_);
}

void Tween::ApplyAt(int loop, float fraction) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  int offset = 0;
  float eased;
  // Odd yoyo loops run the same curve backwards: fraction 0.25 is eased at 0.75.
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) {
    eased = Evaluate(ease_, 1.0f - fraction, overshoot_, period_);
  } else {
    eased = Evaluate(ease_, fraction, overshoot_, period_);
    if (loopType_ == LoopType::Incremental) offset = loop;
  }
  Apply(offset, eased);
}

void Tween::Finish() {
  // Needs the index of the last loop, so it comes before the count is set to loops_. With 2 yoyo
  // loops the index is 1, and the tween ends back on its start.
  ApplyAt(completedLoops_, 1.0f);
  completedLoops_ = loops_;
  Call(onUpdate_);
  if (killed_) return;
  Call(onStepComplete_);
  if (killed_) return;
  playing_ = false;
  complete_ = true;
  Call(onComplete_);
  Die(true);
}

void Tween::Die(bool notify) {
  if (killed_) return;
  // Set before onKill runs, so a Kill from inside that callback returns at once.
  killed_ = true;
  playing_ = false;
  auto onKill = std::move(onKill_);
  onStart_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr;
  if (notify && onKill) onKill();
}

void Tween::Advance(float seconds) {
  if (killed_ || !playing_) return;
  if (TargetDestroyed()) {
    Die(false);
    return;
  }
  float dt = std::max(0.0f, seconds);
  if (!delayDone_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return;
    // Time left over after the delay goes into the tween: a delay of 1 with 1.2 elapsed leaves
    // 0.2.
    dt = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
    delayDone_ = true;
    if (!started_) {
      Begin();
      if (killed_ || !playing_) return;
    }
  }

  if (duration_ <= 0.0f) {
    if (loops_ < 0) {  // an endless zero-length tween rests on its end value
      ApplyAt(0, 1.0f);
      Call(onUpdate_);
      return;
    }
    // Even without a duration the last loop's index matters, as it decides where yoyo and
    // incremental loops end.
    completedLoops_ = loops_ - 1;
    elapsed_ = 0.0f;
    Finish();
    return;
  }

  elapsed_ += dt;
  while (elapsed_ >= duration_) {
    if (loops_ >= 0 && completedLoops_ + 1 >= loops_) {
      elapsed_ = duration_;
      Finish();
      return;
    }
    elapsed_ -= duration_;
    ++completedLoops_;
    if (onStepComplete_) {
      // the loop that just ended is shown at its end before its callback runs
      ApplyAt(completedLoops_ - 1, 1.0f);
      Call(onStepComplete_);
      if (killed_ || !playing_) return;
    } else if (elapsed_ >= duration_) {
      // skip whole loops at once when nobody listens to them
      const int whole = static_cast<int>(std::floor(elapsed_ / duration_));
      int skip = whole;
      // Leaves the last loop for Finish: with 5 loops and 1 done, at most 3 are skipped.
      if (loops_ >= 0) skip = std::min(skip, loops_ - 1 - completedLoops_);
      completedLoops_ += skip;
      elapsed_ -= duration_ * static_cast<float>(skip);
    }
  }
  ApplyAt(completedLoops_, elapsed_ / duration_);
  Call(onUpdate_);
}

}  // namespace engine
