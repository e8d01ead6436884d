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

Animator::Animator(const Animator& o) : Component(o), controller_(o.controller_), speed_(o.speed_) {}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = AssetRef<AnimatorController>(std::move(controller));
  ready_ = nullptr;
}

void Animator::EnsureReady() const {
  const AnimatorController* c = controller_.Get();
  if (ready_ == c) return;
  ready_ = c;
  values_.clear();
  state_ = -1;
  if (!c) return;
  for (const auto& p : c->Parameters()) values_.push_back(p.type == "bool" && p.defaultBool ? 1 : 0);
  state_ = c->DefaultState();
  const_cast<Animator*>(this)->time_ = 0;
}

int Animator::Parameter(const std::string& name) const {
  EnsureReady();
  const int p = ready_ ? ready_->FindParameter(name) : -1;
  if (p < 0 && warned_.insert("parameter " + name).second)
    Log::Warning(fmt::format("Animator on {}: no parameter '{}'", GetSceneObject().Path(), name));
  return p;
}

void Animator::SetTrigger(const std::string& name) {
  const int p = Parameter(name);
  if (p >= 0) values_[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  const int p = Parameter(name);
  if (p >= 0 && ready_->IsTrigger(p)) values_[static_cast<std::size_t>(p)] = 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  const int p = Parameter(name);
  if (p >= 0) values_[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const int p = Parameter(name);
  return p >= 0 && values_[static_cast<std::size_t>(p)] != 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  const int p = Parameter(name);
  return p >= 0 && ready_->IsTrigger(p) && values_[static_cast<std::size_t>(p)] != 0;
}

void Animator::Play(const std::string& state) {
  EnsureReady();
  const int s = ready_ ? ready_->FindState(state) : -1;
  if (s < 0) {
    if (warned_.insert("state " + state).second)
      Log::Warning(fmt::format("Animator on {}: no state '{}'", GetSceneObject().Path(), state));
    return;
  }
  Enter(s);
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
}

std::string Animator::CurrentState() const {
  EnsureReady();
  return ready_ && state_ >= 0 ? ready_->States()[static_cast<std::size_t>(state_)].name : std::string();
}

float Animator::NormalizedTime() const {
  EnsureReady();
  if (!ready_ || state_ < 0) return 0;
  const auto& clip = ready_->States()[static_cast<std::size_t>(state_)].clip;
  const float length = clip ? clip->Length() : 0.0f;
  return length > 0 ? time_ / length : 1.0f;
}

void Animator::EvaluateTransitions() {
  const auto& links = ready_->Links();
  auto holds = [&](const AnimatorController::Link& l) {
    if (l.from < 0 && l.to == state_ && !l.toSelf) return false;
    for (const auto& c : l.conditions) {
      const bool v = values_[static_cast<std::size_t>(c.parameter)] != 0;
      if (v != c.value) return false;
    }
    return l.exitTime < 0 || NormalizedTime() >= l.exitTime;
  };
  auto fire = [&](const AnimatorController::Link& l) {
    for (const auto& c : l.conditions)
      if (ready_->IsTrigger(c.parameter)) values_[static_cast<std::size_t>(c.parameter)] = 0;
    Enter(l.to);
  };
  for (const auto& l : links)
    if (l.from < 0 && holds(l)) return fire(l);
  for (const auto& l : links)
    if (l.from >= 0 && l.from == state_ && holds(l)) return fire(l);
}

void Animator::OnAfterFrame() {
  EnsureReady();
  if (!ready_ || state_ < 0) return;
  EvaluateTransitions();
  const AnimatorState& s = ready_->States()[static_cast<std::size_t>(state_)];
  time_ += Time::DeltaTime() * speed_ * s.speed;
  binding_.Apply(s.clip.Shared(), GetTransform(), time_);
}

}  // namespace engine
