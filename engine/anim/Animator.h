#pragma once
// The animator: plays the states of its controller, switching on trigger and bool parameters,
// and poses its object's hierarchy with the current state's clip after every frame (game
// time). Disabled, it leaves the pose alone. Unknown parameter or state names are reported
// once each in the log and otherwise ignored.

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBinding.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class Animator : public Component {
  SALVO_REFLECT(Animator);

 public:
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
  float StateTime() const { return run_.time; }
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

  // Where it is in its controller: a copy starts in the default state, with its own binding.
  struct Run {
    const AnimatorController* ready = nullptr;  // the controller the state below belongs to
    int state = -1;
    std::vector<char> values;
    std::set<std::string> warned;
    float time = 0;
    ClipBinding binding;
  };
  mutable NotCopied<Run> run_;
};

}  // namespace engine
