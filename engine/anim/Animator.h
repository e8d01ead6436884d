#pragma once
// The animator: plays the states of its controller, switching on trigger and bool parameters,
// and poses its object's hierarchy with the current state's clip after every frame (game
// time). Disabled, it leaves the pose alone. Unknown parameter or state names are reported
// once each in the log and otherwise ignored.

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBinding.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class Animator : public Component {
  SALVO_REFLECT(Animator);

 public:
  Animator() = default;
  Animator(const Animator& other);  // the settings; the copy starts in the default state

  AnimatorController* Controller() const { return controller_.Get(); }
  void SetController(std::shared_ptr<AnimatorController> controller);
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool IsTriggerSet(const std::string& name) const;
  // Switches to the state at once, from its start.
  void Play(const std::string& state);

  // The current state's name; empty without a controller or states.
  std::string CurrentState() const;
  bool IsInState(const std::string& name) const { return CurrentState() == name; }
  float StateTime() const { return time_; }
  // Fraction of the current clip played (beyond 1 once a clip has run through).
  float NormalizedTime() const;

  void OnAfterFrame() override;

 private:
  void EnsureReady() const;
  int Parameter(const std::string& name) const;
  void Enter(int state);
  void EvaluateTransitions();

  AssetRef<AnimatorController> controller_;
  float speed_ = 1;

  mutable const AnimatorController* ready_ = nullptr;  // the controller the state below belongs to
  mutable int state_ = -1;
  mutable std::vector<char> values_;
  mutable std::set<std::string> warned_;
  float time_ = 0;
  ClipBinding binding_;
};

}  // namespace engine
