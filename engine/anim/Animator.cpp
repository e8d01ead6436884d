/*
 * Steps an object through its controller's states and poses its hierarchy with the current state's
 * clip. Parameter calls only store values in run_; OnAfterFrame later tests the transitions
 * against them, advances the state's time and applies the clip. The run state is set up lazily by
 * EnsureReady, which the name-based calls and OnAfterFrame go through before they touch a
 * parameter or state index.
 */
#include "engine/anim/Animator.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

namespace engine {

SALVO_COMPONENT(Animator) {
  t.Field("controller", &Animator::controller_);
  t.Field("speed", &Animator::speed_);
}

// Forgetting the prepared controller makes the next EnsureReady start over in the default state,
// even when the same controller is set again.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = AssetRef<AnimatorController>(std::move(controller));
  run_.ready = nullptr;
}

// Prepares the run state when the controller differs from the one last prepared, compared by
// pointer. values holds one entry per parameter in the controller's order; a trigger starts unset
// whatever its defaultBool says. It is const so that getters can call it, which is why run_ is
// mutable.
void Animator::EnsureReady() const {
  const AnimatorController* c = controller_.Get();
  if (run_.ready == c) return;
  run_.ready = c;
  run_.values.clear();
  run_.state = -1;
  if (!c) return;
  for (const auto& p : c->Parameters()) run_.values.push_back(p.type == "bool" && p.defaultBool ? 1 : 0);
  run_.state = c->DefaultState();
  run_.time = 0;
}

int Animator::Parameter(const std::string& name) const {
  EnsureReady();
  const int p = run_.ready ? run_.ready->FindParameter(name) : -1;
  // insert reports true only the first time, so a name queried every frame is logged once. The
  // "parameter " prefix keeps it apart from a state of the same name.
  if (p < 0 && run_.warned.insert("parameter " + name).second)
    Log::Warning(fmt::format("Animator on {}: no parameter '{}'", GetSceneObject().Path(), name));
  return p;
}

void Animator::SetTrigger(const std::string& name) {
  const int p = Parameter(name);
  if (p >= 0) run_.values[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  const int p = Parameter(name);
  if (p >= 0 && run_.ready->IsTrigger(p)) run_.values[static_cast<std::size_t>(p)] = 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  const int p = Parameter(name);
  if (p >= 0) run_.values[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const int p = Parameter(name);
  return p >= 0 && run_.values[static_cast<std::size_t>(p)] != 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  const int p = Parameter(name);
  return p >= 0 && run_.ready->IsTrigger(p) && run_.values[static_cast<std::size_t>(p)] != 0;
}

// Ignores transitions and their conditions and leaves the parameters as they are; an unknown name
// keeps the current state playing.
void Animator::Play(const std::string& state) {
  EnsureReady();
  const int s = run_.ready ? run_.ready->FindState(state) : -1;
  if (s < 0) {
    if (run_.warned.insert("state " + state).second)
      Log::Warning(fmt::format("Animator on {}: no state '{}'", GetSceneObject().Path(), state));
    return;
  }
  Enter(s);
}

void Animator::Enter(int state) {
  run_.state = state;
  run_.time = 0;
}

std::string Animator::CurrentState() const {
  EnsureReady();
  return run_.ready && run_.state >= 0 ? run_.ready->States()[static_cast<std::size_t>(run_.state)].name : std::string();
}

float Animator::NormalizedTime() const {
  EnsureReady();
  if (!run_.ready || run_.state < 0) return 0;
  const auto& clip = run_.ready->States()[static_cast<std::size_t>(run_.state)].clip;
  const float length = clip ? clip->Length() : 0.0f;
  // A state without a clip, or with one of length 0, counts as fully played, so an exit time of 1
  // passes at once. The time is not wrapped: 0.3 s into a 0.2 s clip gives 1.5.
  return length > 0 ? run_.time / length : 1.0f;
}

void Animator::EvaluateTransitions() {
  const auto& links = run_.ready->Links();
  auto holds = [&](const AnimatorController::Link& l) {
    if (l.from < 0 && l.to == run_.state && !l.toSelf) return false;
    for (const auto& c : l.conditions) {
      const bool v = run_.values[static_cast<std::size_t>(c.parameter)] != 0;
      if (v != c.value) return false;
    }
    return l.exitTime < 0 || NormalizedTime() >= l.exitTime;
  };
  auto fire = [&](const AnimatorController::Link& l) {
    // Only triggers named in this link's conditions are used up; others stay set for a later
    // frame.
    for (const auto& c : l.conditions)
      if (run_.ready->IsTrigger(c.parameter)) run_.values[static_cast<std::size_t>(c.parameter)] = 0;
    Enter(l.to);
  };
  for (const auto& l : links)
    if (l.from < 0 && holds(l)) return fire(l);
  for (const auto& l : links)
    if (l.from >= 0 && l.from == run_.state && holds(l)) return fire(l);
}

void Animator::OnAfterFrame() {
  EnsureReady();
  if (!run_.ready || run_.state < 0) return;
  // Runs before the time advances, so exit times see the time reached last frame, and a state
  // entered here already moves on by this frame's delta. The state is looked up afterwards because
  // this call may change it.
  EvaluateTransitions();
  const AnimatorState& s = run_.ready->States()[static_cast<std::size_t>(run_.state)];
  run_.time += Time::DeltaTime() * speed_ * s.speed;
  run_.binding.Apply(s.clip.Shared(), GetTransform(), run_.time);
}

}  // namespace engine
