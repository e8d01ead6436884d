#pragma once
// Event lists wired in scene files: a button's click, a slider's value change, a tween's
// start and completion.
//
// An EventList<Args...> holds
//   - persistent calls, read from the scene file: a target component, the name of one of the
//     operations its type registers (TypeBuilder::Operation), and either a constant argument
//     (none, a number, a bool or a string) or the event's own argument; or a target scene
//     object and one of its own operations (SetActive, taking a bool);
//   - runtime listeners, added by code (AddListener / RemoveListener, as on engine::Event).
// Invoke calls the persistent calls in their order, then the listeners. A call whose target
// has been destroyed is skipped. Copying a component copies its persistent calls (targets
// inside a copied hierarchy are re-pointed into the copy) but not its runtime listeners.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The argument an operation receives: none, a number, a bool or a string.
using CallArgument = std::variant<std::monostate, double, bool, std::string>;

struct PersistentCall {
  Ref<Component> target;
  std::string operation;
  CallArgument argument;        // the constant argument
  bool eventArgument = false;   // pass the event's own argument instead of `argument`
  Ref<SceneObject> object;      // instead of `target`, for an operation of the object itself
};

class EventListBase {
 public:
  const std::vector<PersistentCall>& PersistentCalls() const { return calls_; }
  void AddPersistentCall(PersistentCall call) { calls_.push_back(std::move(call)); }
  void ClearPersistentCalls() { calls_.clear(); }
  // For re-pointing the targets of a copied hierarchy.
  std::vector<PersistentCall>& MutablePersistentCalls() { return calls_; }

 protected:
  // `eventArg` is what calls with eventArgument set receive.
  void InvokePersistent(const CallArgument& eventArg) const;

 private:
  std::vector<PersistentCall> calls_;
};

template <class... Args>
class EventList : public EventListBase {
 public:
  template <class T, class R, class... P>
  void AddListener(T* object, R (T::*method)(P...)) {
    listeners_.Add(object, method);
  }
  template <class T, class R, class... P>
  void RemoveListener(T* object, R (T::*method)(P...)) {
    listeners_.Remove(object, method);
  }
  EventToken AddListener(std::function<void(Args...)> fn) { return listeners_.Add(std::move(fn)); }
  void RemoveListener(EventToken token) { listeners_.Remove(token); }
  void RemoveAllListeners() { listeners_.Clear(); }
  std::size_t ListenerCount() const { return listeners_.Count(); }

  void Invoke(Args... args) const {
    InvokePersistent(ToArgument(args...));
    listeners_.Raise(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  static CallArgument ToArgument() { return {}; }
  template <class A>
  static CallArgument ToArgument(const A& a) {
    if constexpr (std::is_same_v<A, bool>) return a;
    else if constexpr (std::is_arithmetic_v<A> || std::is_enum_v<A>) return static_cast<double>(a);
    else if constexpr (std::is_convertible_v<A, std::string>) return std::string(a);
    else return {};
  }
  template <class A, class B, class... R>
  static CallArgument ToArgument(const A&, const B&, const R&...) {
    return {};
  }

  Event<Args...> listeners_;
};

}  // namespace engine
