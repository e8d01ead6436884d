#pragma once
// Multicast events. Handlers are added and removed by identity: an object and one of its
// member functions, an owner and any callable, or any callable with the token (or the
// connection) that adding it returned. Adding the same member handler twice keeps one
// subscription.
//
// Lifetimes: a member handler whose object is an engine Object, or a callable added with an
// owner, is skipped once that object is destroyed (from its Destroy call on) and dropped after.
// Prefer Add(owner, fn) or Connect(fn) to a bare callable that captures `this`: the bare one
// runs for as long as it is subscribed.
//
// A raise calls the handlers subscribed when it began, in the order they were added; a handler
// removed during the raise (by itself or another) is not called in it, one added during the
// raise waits for the next. Raising allocates nothing; the event may even be destroyed by one
// of its handlers.

#include "engine/core/Object.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

namespace detail {
EventToken NextEventToken();
}

// Removes one subscription when it goes (or on Disconnect). Move-only; outliving the event is
// fine.
class EventConnection {
 public:
  EventConnection() = default;
  EventConnection(std::weak_ptr<void> state, void (*remove)(void*, EventToken), EventToken token)
      : state_(std::move(state)), remove_(remove), token_(token) {}
  EventConnection(EventConnection&& o) noexcept { *this = std::move(o); }
  EventConnection& operator=(EventConnection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      state_ = std::move(o.state_);
      remove_ = o.remove_;
      token_ = o.token_;
      o.remove_ = nullptr;
      o.token_ = 0;
    }
    return *this;
  }
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;
  ~EventConnection() { Disconnect(); }

  void Disconnect() {
    if (auto s = state_.lock(); s && remove_) remove_(s.get(), token_);
    state_.reset();
    remove_ = nullptr;
    token_ = 0;
  }
  bool Connected() const { return remove_ && !state_.expired(); }

 private:
  std::weak_ptr<void> state_;
  void (*remove_)(void*, EventToken) = nullptr;
  EventToken token_ = 0;
};

template <class... Args>
class Event {
 public:
  Event() = default;
  // Copying an object does not copy who listens to it.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  template <class T, class R, class... P>
  void Add(T* object, R (T::*method)(P...)) {
    AddMember(object, method);
  }
  template <class T, class R, class... P>
  void Add(const T* object, R (T::*method)(P...) const) {
    AddMember(object, method);
  }
  template <class T, class R, class... P>
  void Remove(T* object, R (T::*method)(P...)) {
    RemoveKey(MakeKey(object, method));
  }
  template <class T, class R, class... P>
  void Remove(const T* object, R (T::*method)(P...) const) {
    RemoveKey(MakeKey(object, method));
  }
  template <class T, class R, class... P>
  bool Contains(T* object, R (T::*method)(P...)) const {
    if (!s_) return false;
    const Key k = MakeKey(object, method);
    return std::any_of(s_->handlers.begin(), s_->handlers.end(),
                       [&](const auto& h) { return !h->removed && h->key == k; });
  }

  // Adds any callable; keep the token to remove it.
  EventToken Add(std::function<void(Args...)> fn) { return Push(Key{}, std::move(fn), nullptr, nullptr); }
  // Adds a callable that lives as long as `owner` (an engine Object: a component, say): it is
  // skipped once the owner is destroyed. RemoveAll(owner) takes off everything it added.
  template <class O, class = std::enable_if_t<std::is_base_of_v<Object, O>>>
  EventToken Add(const O* owner, std::function<void(Args...)> fn) {
    return Push(Key{}, std::move(fn), owner ? owner->Token() : nullptr, owner);
  }
  // Adds a callable for as long as the returned connection lives.
  [[nodiscard]] EventConnection Connect(std::function<void(Args...)> fn) {
    const EventToken t = Add(std::move(fn));
    return EventConnection(std::weak_ptr<void>(s_), &RemoveFromState, t);
  }
  void Remove(EventToken token) {
    if (s_) RemoveToken(*s_, token);
  }
  // Every handler `owner` added: its member handlers and its owned callables.
  void RemoveAll(const void* owner) {
    if (!s_ || !owner) return;
    for (auto& h : s_->handlers)
      if (!h->removed && (h->owner == owner || h->key.object == owner)) Drop(*s_, *h);
    Compact(*s_);
  }

  void Raise(Args... args) const {
    if (!s_ || s_->handlers.empty()) return;
    const std::shared_ptr<State> keep = s_;  // a handler may destroy this event
    State& s = *keep;
    ++s.raising;
    struct Done {
      State& s;
      ~Done() {
        --s.raising;
        Compact(s);
      }
    } done{s};
    const std::size_t n = s.handlers.size();
    for (std::size_t i = 0; i < n; ++i) {
      Handler* h = s.handlers[i].get();  // stays put: nothing is erased while raising
      if (h->removed) continue;
      if (h->life && (!h->life->alive || h->life->going)) {
        if (!h->life->alive) Drop(s, *h);
        continue;
      }
      h->fn(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  std::size_t Count() const { return s_ ? s_->handlers.size() - s_->removedCount : 0; }
  bool Empty() const { return Count() == 0; }
  void Clear() {
    if (!s_) return;
    for (auto& h : s_->handlers) Drop(*s_, *h);
    Compact(*s_);
  }

 private:
  struct Key {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::size_t methodSize = 0;
    EventToken token = 0;
    bool operator==(const Key& o) const {
      return object == o.object && token == o.token && methodSize == o.methodSize && method == o.method;
    }
  };
  struct Handler {
    Key key;
    std::function<void(Args...)> fn;
    std::shared_ptr<LifeToken> life;
    const void* owner = nullptr;
    bool removed = false;
  };
  struct State {
    std::vector<std::shared_ptr<Handler>> handlers;
    int raising = 0;
    std::size_t removedCount = 0;
  };

  static void Drop(State& s, Handler& h) {
    if (h.removed) return;
    h.removed = true;
    ++s.removedCount;
    if (s.raising == 0) h.fn = nullptr;  // a running handler keeps its callable until it returns
  }
  static void Compact(State& s) {
    if (s.raising > 0 || s.removedCount == 0) return;
    std::erase_if(s.handlers, [](const auto& h) { return h->removed; });
    s.removedCount = 0;
  }
  static void RemoveToken(State& s, EventToken token) {
    if (token == 0) return;
    for (auto& h : s.handlers)
      if (!h->removed && h->key.token == token) {
        Drop(s, *h);
        break;
      }
    Compact(s);
  }
  static void RemoveFromState(void* state, EventToken token) { RemoveToken(*static_cast<State*>(state), token); }

  State& Ensure() {
    if (!s_) s_ = std::make_shared<State>();
    return *s_;
  }
  EventToken Push(Key k, std::function<void(Args...)> fn, std::shared_ptr<LifeToken> life, const void* owner) {
    State& s = Ensure();
    auto h = std::make_shared<Handler>();
    if (k.methodSize == 0) k.token = detail::NextEventToken();
    h->key = k;
    h->fn = std::move(fn);
    h->life = std::move(life);
    h->owner = owner;
    s.handlers.push_back(std::move(h));
    return k.token;
  }

  template <class T, class M>
  static Key MakeKey(const T* object, M method) {
    static_assert(sizeof(M) <= 2 * sizeof(void*), "member function pointer too large");
    Key k;
    k.object = object;
    std::memcpy(k.method.data(), &method, sizeof(M));
    k.methodSize = sizeof(M);
    return k;
  }
  template <class T, class M>
  void AddMember(T* object, M method) {
    const Key k = MakeKey(object, method);
    if (s_)
      for (const auto& h : s_->handlers)
        if (!h->removed && h->key == k) return;
    std::shared_ptr<LifeToken> life;
    if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) life = object->Token();
    Push(k, [object, method](Args... args) { (object->*method)(args...); }, std::move(life), nullptr);
  }
  void RemoveKey(const Key& k) {
    if (!s_) return;
    // The latest subscription of that identity (there is only one for member handlers).
    for (auto it = s_->handlers.rbegin(); it != s_->handlers.rend(); ++it)
      if (!(*it)->removed && (*it)->key == k) {
        Drop(*s_, **it);
        break;
      }
    Compact(*s_);
  }

  mutable std::shared_ptr<State> s_;
};

}  // namespace engine
