#pragma once
// Routines: C++20 coroutines that a component starts and the frame loop resumes.
//
//   engine::Routine Reload() {
//     co_await engine::WaitSeconds(_reloadDelay);
//     onStartLoading.Raise();
//     co_await engine::NextPhysicsStep();
//   }
//   StartRoutine(Reload());
//
// A routine runs at once up to its first wait. All routines of a scene object end when the
// object is deactivated or destroyed; a handle stops one. Prefer member functions for routine
// bodies: a lambda's captures do not live in the coroutine frame.

#include "engine/core/Object.h"
#include "engine/platform/Compat.h"  // <coroutine>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;

enum class RoutineWait { None, Frame, GameSeconds, RealSeconds, PhysicsStep, Condition };

struct RoutineState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  RoutineWait wait = RoutineWait::None;
  double deadline = 0;          // game or real time, seconds
  std::uint64_t frame = 0;      // first frame at which the wait may end
  std::uint64_t step = 0;       // physics step after which the wait ends
  std::function<bool()> condition;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  std::exception_ptr error;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { state->error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over (used by the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_{};
};

// Refers to a started routine; safe to keep after the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  void Stop();
  explicit operator bool() const { return IsRunning(); }
  const std::weak_ptr<RoutineState>& State() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Base of the waits: records what the suspended routine waits for.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame's routine phase.
struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const;
};

// Resumes once `seconds` of game time (scaled by the time scale) have passed; at least one frame.
struct WaitSeconds : detail::WaitBase {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};

// Resumes once `seconds` of real time have passed, whatever the time scale; at least one frame.
struct WaitRealSeconds : detail::WaitBase {
  explicit WaitRealSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};

// Resumes right after the next physics step.
struct NextPhysicsStep : detail::WaitBase {
  void await_suspend(Routine::Handle h) const;
};

// Resumes in the first routine phase (from the next frame on) at which the condition holds.
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h) const;
};

// Resumes once another routine has ended.
WaitUntil WaitFor(RoutineHandle other);

}  // namespace engine
