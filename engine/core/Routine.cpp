/*
 * Runs coroutines in slices on behalf of components. A wait records its kind and its earliest
 * frame, step or deadline in the RoutineState, which the promise and the scheduler's list share
 * and handles only observe. The two resume passes read that record and continue the routines that
 * are due. A routine handed to the scheduler ends in Finish, which destroys its coroutine frame;
 * the finished entry leaves the list later, in Compact.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/HandlerError.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

bool RoutineHandle::IsRunning() const {
  // The lock fails once the scheduler has dropped the state, so an expired handle reads as ended.
  auto s = state_.lock();
  return s && !s->finished;
}

void RoutineHandle::Stop() {
  if (auto s = state_.lock()) Engine::Current().Routines().Stop(s);
}

namespace {
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& s = StateOf(h);
  s.wait = RoutineWait::Frame;
  s.frame = Engine::Current().GetTime().frameCount + 1;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& s = StateOf(h);
  const auto& t = Engine::Current().GetTime();
  s.wait = RoutineWait::GameSeconds;
  // Even a zero wait skips a frame: suspended in frame 10, it can resume in frame 11 at the
  // earliest.
  s.frame = t.frameCount + 1;
  s.deadline = t.time + static_cast<double>(seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  auto& s = StateOf(h);
  const auto& t = Engine::Current().GetTime();
  s.wait = RoutineWait::RealSeconds;
  s.frame = t.frameCount + 1;
  s.deadline = t.unscaledTime + static_cast<double>(seconds);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
  auto& s = StateOf(h);
  s.wait = RoutineWait::PhysicsStep;
  s.step = Engine::Current().GetTime().stepCount + 1;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& s = StateOf(h);
  s.wait = RoutineWait::Condition;
  s.frame = Engine::Current().GetTime().frameCount + 1;
  s.condition = condition;
}

WaitUntil WaitFor(RoutineHandle other) {
  // The captured handle is weak, so waiting does not keep the other routine's state alive. An
  // empty handle counts as ended.
  return WaitUntil([other] { return !other.IsRunning(); });
}

// ---------------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  // Once released, the Routine's destructor no longer frees the coroutine, so each path below must
  // reach Finish or put the state in the list.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = h.promise().state;
  state->handle = h;
  if (owner.IsDestroyPending()) {  // destroyed in this frame: it gets no more calls
    Finish(*state);
    return {};
  }
  if (!owner.GetSceneObject().ActiveInHierarchy()) {
    Log::Error(fmt::format("A routine cannot start on '{}': the object is not active",
                           owner.GetSceneObject().Path()));
    Finish(*state);
    return {};
  }
  state->owner = &owner;
  state->ownerLife = owner.Token();
  all_.push_back(state);
  // Runs the body up to its first wait, so the routine may already have finished when the handle
  // is returned.
  Resume(state);
  return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->finished) return;
  s->wait = RoutineWait::None;
  s->running = true;
  s->handle.resume();
  s->running = false;
  // An exception was stored by the promise; it is rethrown here only to be reported, and ends this
  // routine without reaching the frame loop.
  if (s->error) {
    try {
      std::rethrow_exception(s->error);
    } catch (...) {
      detail::ReportCurrentException("A routine",
                                     s->ownerLife && s->ownerLife->alive ? s->owner->GetSceneObject().Path() : "?");
    }
    s->error = nullptr;
    Finish(*s);
    return;
  }
  if (s->stopRequested || s->handle.done())
    Finish(*s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.finished) return;
  // Set before anything is released: destroying the frame runs the destructors of its locals, and
  // a Stop made from there must find nothing left to do.
  s.finished = true;
  s.condition = nullptr;
  if (s.handle) {
    auto h = s.handle;
    s.handle = nullptr;
    h.destroy();
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->finished) return;
  // A coroutine must not be destroyed while it executes, so a routine stopping itself is only
  // flagged; Resume finishes it at its next suspension.
  if (s->running)
    s->stopRequested = true;  // ends when it next waits
  else
    Finish(*s);
}

void RoutineScheduler::StopAll() {
  auto snapshot = all_;
  for (auto& s : snapshot) Stop(s);
  Compact();
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(all_.begin(), all_.end(), [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::ResumeFramePhase() {
  const TimeState& t = engine_.GetTime();
  ++passes_;
  // Iterates over a copy because a resumed routine may start others and grow the list; those wait
  // for a later pass.
  const auto snapshot = all_;
  for (const auto& s : snapshot) {
    if (s->finished || s->running) continue;
    // The life token is checked before resuming, since the owner pointer may already dangle.
    if (!s->ownerLife || !s->ownerLife->alive || s->ownerLife->going) {
      Finish(*s);
      continue;
    }
    bool due = false;
    switch (s->wait) {
      case RoutineWait::Frame: due = t.frameCount >= s->frame; break;
      // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0, which would
      // otherwise cost another frame.
      case RoutineWait::GameSeconds: due = t.frameCount >= s->frame && t.time + 1e-9 >= s->deadline; break;
      case RoutineWait::RealSeconds: due = t.frameCount >= s->frame && t.unscaledTime + 1e-9 >= s->deadline; break;
      case RoutineWait::Condition: due = t.frameCount >= s->frame && s->condition && s->condition(); break;
      default: break;
    }
    if (due) Resume(s);
  }
  --passes_;
  Compact();
}

void RoutineScheduler::ResumePhysicsPhase() {
  const TimeState& t = engine_.GetTime();
  ++passes_;
  const auto snapshot = all_;
  for (const auto& s : snapshot) {
    if (s->finished || s->running || s->wait != RoutineWait::PhysicsStep) continue;
    if (!s->ownerLife || !s->ownerLife->alive || s->ownerLife->going) {
      Finish(*s);
      continue;
    }
    // A routine suspended at step 7 stored 8, so it resumes once the count reaches 8.
    if (t.stepCount >= s->step) Resume(s);
  }
  --passes_;
  Compact();
}

void RoutineScheduler::Compact() {
  // Nested passes leave the clean-up to the outermost one.
  if (passes_ > 0) return;
  all_.erase(std::remove_if(all_.begin(), all_.end(), [](const auto& s) { return s->finished; }), all_.end());
}

}  // namespace engine
