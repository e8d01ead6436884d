#pragma once
// Run state of a component (its place in the simulation, a voice that is playing) that a copy
// of the component starts without: copying a hierarchy copies every field but these, so a
// component needs no hand-written copy constructor that lists its settings. Assigning still
// assigns (components are never assigned to one another; the wrapper's own members are).

#include <type_traits>
#include <utility>

namespace engine {

template <class T, bool = std::is_class_v<T>>
class NotCopied : public T {
 public:
  using T::T;
  NotCopied() = default;
  NotCopied(const T& v) : T(v) {}
  NotCopied(T&& v) : T(std::move(v)) {}
  NotCopied(const NotCopied&) : T() {}
  NotCopied(NotCopied&&) = default;
  NotCopied& operator=(const NotCopied& o) {
    T::operator=(static_cast<const T&>(o));
    return *this;
  }
  NotCopied& operator=(NotCopied&&) = default;
  NotCopied& operator=(const T& v) {
    T::operator=(v);
    return *this;
  }
  NotCopied& operator=(T&& v) {
    T::operator=(std::move(v));
    return *this;
  }
};

// Numbers, flags and pointers.
template <class T>
class NotCopied<T, false> {
 public:
  NotCopied() = default;
  NotCopied(T v) : v_(v) {}
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied& o) {
    v_ = o.v_;
    return *this;
  }
  NotCopied& operator=(T v) {
    v_ = v;
    return *this;
  }
  operator T&() { return v_; }
  operator const T&() const { return v_; }
  T operator->() const requires std::is_pointer_v<T> { return v_; }
  template <class U>
  NotCopied& operator+=(const U& u) {
    v_ += u;
    return *this;
  }
  template <class U>
  NotCopied& operator-=(const U& u) {
    v_ -= u;
    return *this;
  }

 private:
  T v_{};
};

}  // namespace engine
