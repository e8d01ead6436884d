#pragma once
// A tween of any value that can be read through a getter and written through a setter:
// float, Vector2, Vector3, Vector4 or Color.

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <utility>

namespace engine {

namespace tween_detail {
template <class T>
T Step(const T& start, const T& change, float amount) {
  return start + change * amount;
}
template <class T>
T Difference(const T& end, const T& start) {
  return end - start;
}
inline Color Step(const Color& start, const Color& change, float amount) {
  return Color::FromVector(start.ToVector() + change.ToVector() * amount);
}
inline Color Difference(const Color& end, const Color& start) {
  return Color::FromVector(end.ToVector() - start.ToVector());
}
}  // namespace tween_detail

template <class T>
class ValueTween : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(Getter get, Setter set, T end, float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

  const T& StartValue() const { return start_; }
  const T& EndValue() const { return end_; }
  // Starts from this value instead of the one the property holds when the delay is over.
  ValueTween& From(const T& start) {
    fromSet_ = true;
    start_ = start;
    return *this;
  }

 protected:
  void Startup() override {
    if (!fromSet_) start_ = get_();
    change_ = tween_detail::Difference(end_, start_);
  }
  void Apply(int loopOffset, float eased) override {
    set_(tween_detail::Step(start_, change_, static_cast<float>(loopOffset) + eased));
  }

 private:
  Getter get_;
  Setter set_;
  T end_;
  T start_{};
  T change_{};
  bool fromSet_ = false;
};

}  // namespace engine
