#pragma once
// Multicast events. Handlers are added and removed by identity: an object and one of its
// member functions, or any callable with the token that adding it returned. Adding the same
// member handler twice keeps one subscription. Raising calls the handlers subscribed when the
// raise began (a snapshot), so handlers may add or remove handlers, themselves included.
// A member handler whose object is an engine Object that has been destroyed is skipped.

#include "engine/core/Object.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

namespace detail {
EventToken NextEventToken();
}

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
    const Key k = MakeKey(object, method);
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h->key == k; });
  }

  // Adds any callable; keep the token to remove it.
  EventToken Add(std::function<void(Args...)> fn) {
    auto h = std::make_shared<Handler>();
    h->key.token = detail::NextEventToken();
    h->fn = std::move(fn);
    handlers_.push_back(h);
    return h->key.token;
  }
  void Remove(EventToken token) {
    Key k;
    k.token = token;
    RemoveKey(k);
  }

  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) {
      if (h->life && !h->life->alive) continue;
      h->fn(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  std::size_t Count() const { return handlers_.size(); }
  bool Empty() const { return handlers_.empty(); }
  void Clear() { handlers_.clear(); }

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
  };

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
    for (const auto& h : handlers_)
      if (h->key == k) return;
    auto h = std::make_shared<Handler>();
    h->key = k;
    h->fn = [object, method](Args... args) { (object->*method)(args...); };
    if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) h->life = object->Token();
    handlers_.push_back(std::move(h));
  }
  void RemoveKey(const Key& k) {
    auto it = std::find_if(handlers_.rbegin(), handlers_.rend(), [&](const auto& h) { return h->key == k; });
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }

  std::vector<std::shared_ptr<Handler>> handlers_;
};

}  // namespace engine
