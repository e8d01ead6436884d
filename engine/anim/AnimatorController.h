#pragma once
// What an animator plays: states with clips, boolean and trigger parameters, transitions on
// conditions and a default state. A configuration asset (content/assets/NAME.json):
//
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Died", "type": "trigger"}, {"name": "Aiming", "type": "bool"}],
//     "states": [{"name": "Idle", "clip": "CannonIdle"}, {"name": "Fire", "clip": "CannonFire"}],
//     "defaultState": "Idle",
//     "transitions": [
//       {"from": "Any", "to": "Fire", "conditions": [{"parameter": "Died"}]},
//       {"from": "Fire", "to": "Idle", "exitTime": 1}
//     ]}}
//
// A transition fires when all its conditions hold (a trigger is set; a bool has the value the
// condition names, true unless "value" says false) and, when it has an exit time, once the
// state has played that fraction of its clip. Triggers that a transition uses are cleared
// when it fires. "Any" (or an empty "from") leaves from every state, but not back into the
// state it is in unless "canTransitionToSelf". Transitions switch at once, without blending;
// at most one fires a frame, those from any state first, then in list order.

#include "engine/anim/AnimationClip.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"

#include <string>
#include <vector>

namespace engine {

struct AnimatorParameter {
  std::string name;
  std::string type = "trigger";  // "trigger" or "bool"
  bool defaultBool = false;
};

struct AnimatorState {
  std::string name;
  AssetRef<AnimationClip> clip;  // none: the state poses nothing
  float speed = 1;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;  // for a bool; a trigger condition holds when the trigger is set
};

struct AnimatorTransition {
  std::string from;  // a state, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1;  // fraction of the clip; below 0: none
  bool canTransitionToSelf = false;
};

class AnimatorController : public Asset {
  SALVO_REFLECT(AnimatorController);

 public:
  // Checks names and references; throws engine::FieldError.
  void OnLoaded() override;
  // Building in code: fill the lists, then Finish() (throws engine::Error).
  std::vector<AnimatorParameter>& Parameters() { return parameters_; }
  std::vector<AnimatorState>& States() { return states_; }
  std::vector<AnimatorTransition>& Transitions() { return transitions_; }
  void SetDefaultState(std::string name) { defaultState_ = std::move(name); }
  void Finish();

  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultIndex_; }
  int FindState(const std::string& name) const;
  int FindParameter(const std::string& name) const;
  bool IsTrigger(int parameter) const { return parameters_[static_cast<std::size_t>(parameter)].type == "trigger"; }

  // Resolved transitions (indices), made by OnLoaded.
  struct Condition {
    int parameter;
    bool value;
  };
  struct Link {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    float exitTime;
    bool toSelf;
  };
  const std::vector<Link>& Links() const { return links_; }

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::string defaultState_;
  std::vector<AnimatorTransition> transitions_;
  int defaultIndex_ = -1;
  std::vector<Link> links_;
};

}  // namespace engine
