/*
 * Validates an animator controller and resolves the names in its transitions to indices. The lists
 * are filled from the asset's fields or in code; OnLoaded, directly or through Finish, then checks
 * them and builds links_ and the default index, which an animator reads while running. The indices
 * are positions in the parameter and state lists, so reordering or removing entries afterwards
 * calls for another pass.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/assets/FieldJson.h"
#include "engine/core/Error.h"

#include <fmt/format.h>

#include <set>

namespace engine {

SALVO_RECORD(AnimatorParameter) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("type", &AnimatorParameter::type);
  t.Field("defaultBool", &AnimatorParameter::defaultBool);
}

SALVO_RECORD(AnimatorState) {
  t.Field("name", &AnimatorState::name);
  t.Field("clip", &AnimatorState::clip);
  t.Field("speed", &AnimatorState::speed);
}

SALVO_RECORD(AnimatorCondition) {
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("value", &AnimatorCondition::value);
}

SALVO_RECORD(AnimatorTransition) {
  t.Field("from", &AnimatorTransition::from);
  t.Field("to", &AnimatorTransition::to);
  t.Field("conditions", &AnimatorTransition::conditions);
  t.Field("exitTime", &AnimatorTransition::exitTime);
  t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

// Only the named form is registered as fields; links_ and defaultIndex_ are derived from it in
// OnLoaded.
SALVO_ASSET(AnimatorController) {
  t.Field("parameters", &AnimatorController::parameters_);
  t.Field("states", &AnimatorController::states_);
  t.Field("defaultState", &AnimatorController::defaultState_);
  t.Field("transitions", &AnimatorController::transitions_);
}

// Linear search returning -1 when nothing matches. Names are unique once OnLoaded has passed, so
// the first match is the only one.
int AnimatorController::FindState(const std::string& name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Entry point for controllers built in code: a field error from the checks comes out as an Error
// that names the controller.
void AnimatorController::Finish() {
  try {
    OnLoaded();
  } catch (const FieldError& e) {
    throw Error(fmt::format("animator controller '{}', field '{}': {}", Name(), e.Field(), e.what()));
  }
}

// Parameters and states are checked first because the default state and the transitions are looked
// up among them. The first problem throws, with the path of the field in the error, such as
// transitions[1].conditions[0].parameter.
void AnimatorController::OnLoaded() {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    const auto& p = parameters_[i];
    const std::string where = fmt::format("parameters[{}]", i);
    if (p.name.empty()) throw FieldError(where + ".name", "a parameter needs a name");
    if (!seen.insert(p.name).second) throw FieldError(where + ".name", fmt::format("\"{}\" is there twice", p.name));
    if (p.type != "trigger" && p.type != "bool")
      throw FieldError(where + ".type", fmt::format("unknown type \"{}\" (trigger or bool)", p.type));
  }
  // Cleared between the lists, so a state may share its name with a parameter, but not with
  // another state.
  seen.clear();
  for (std::size_t i = 0; i < states_.size(); ++i) {
    const std::string where = fmt::format("states[{}]", i);
    if (states_[i].name.empty()) throw FieldError(where + ".name", "a state needs a name");
    if (!seen.insert(states_[i].name).second)
      throw FieldError(where + ".name", fmt::format("\"{}\" is there twice", states_[i].name));
  }
  // Without a named default the first state is used; with no states at all the index is -1 and an
  // animator has nothing to play.
  if (defaultState_.empty()) {
    defaultIndex_ = states_.empty() ? -1 : 0;
  } else {
    defaultIndex_ = FindState(defaultState_);
    if (defaultIndex_ < 0) throw FieldError("defaultState", fmt::format("no state \"{}\"", defaultState_));
  }
  links_.clear();
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    const auto& tr = transitions_[i];
    const std::string where = fmt::format("transitions[{}]", i);
    Link link;
    // -1 stands for "any state" here, but it is also FindState's "not found", so the next test
    // looks at the name again to tell them apart. "Any" is matched before the states, so a state
    // of that name cannot be a source on its own.
    link.from = (tr.from.empty() || tr.from == "Any") ? -1 : FindState(tr.from);
    if (link.from < 0 && !(tr.from.empty() || tr.from == "Any"))
      throw FieldError(where + ".from", fmt::format("no state \"{}\"", tr.from));
    link.to = FindState(tr.to);
    if (link.to < 0) throw FieldError(where + ".to", fmt::format("no state \"{}\"", tr.to));
    for (std::size_t c = 0; c < tr.conditions.size(); ++c) {
      const auto& cond = tr.conditions[c];
      const int p = FindParameter(cond.parameter);
      const std::string cw = fmt::format("{}.conditions[{}]", where, c);
      // Must come before the trigger check, since IsTrigger uses p as an index without a range
      // check.
      if (p < 0) throw FieldError(cw + ".parameter", fmt::format("no parameter \"{}\"", cond.parameter));
      if (IsTrigger(p) && !cond.value) throw FieldError(cw + ".value", "a trigger condition cannot wait for false");
      link.conditions.push_back({p, cond.value});
    }
    // With neither, nothing would hold the transition back, and it would fire as soon as its
    // source state was current.
    if (link.conditions.empty() && tr.exitTime < 0)
      throw FieldError(where, "a transition needs a condition or an exit time");
    link.exitTime = tr.exitTime;
    link.toSelf = tr.canTransitionToSelf;
    // Links keep the order of transitions_, which decides between several that hold in the same
    // frame.
    links_.push_back(std::move(link));
  }
}

}  // namespace engine
