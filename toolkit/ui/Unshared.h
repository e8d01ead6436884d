#pragma once
// Run state of one component (a running routine, a package tween) that a copy of the component
// starts without: copying a live object as a template must not hand the copy the original's runs.

namespace Brassworks {

template <class T>
class Unshared {
 public:
  Unshared() = default;
  Unshared(const Unshared&) {}
  Unshared& operator=(const Unshared&) { return *this; }
  Unshared& operator=(T v) {
    value = std::move(v);
    return *this;
  }
  T& operator*() { return value; }
  const T& operator*() const { return value; }
  T* operator->() { return &value; }
  const T* operator->() const { return &value; }

  T value{};
};

}  // namespace Brassworks
