#pragma once
// Rotation tweens: toward an orientation (quaternion) or over Euler angles in one of the
// four rotate modes.

#include "engine/core/EnumRange.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

// How a rotation over Euler angles reaches its end value.
enum class RotateMode : int {
  Fast = 0,             // the shortest way on each axis, never beyond 360 degrees
  FastBeyond360 = 1,    // the full difference of the Euler values, also beyond 360 degrees
  WorldAxisAdd = 2,     // the end value is a rotation added around the world axes
  LocalAxisAdd = 3,     // the end value is a rotation added around the object's own axes
};

// Turns a rotation toward an orientation along the shortest arc.
class QuaternionTween : public Tween {
 public:
  using Getter = std::function<Quaternion()>;
  using Setter = std::function<void(const Quaternion&)>;
  QuaternionTween(Getter get, Setter set, const Quaternion& end, float duration);

 protected:
  void Startup() override;
  void Apply(int loopOffset, float eased) override;

 private:
  Getter get_;
  Setter set_;
  Quaternion end_, start_{1, 0, 0, 0};
  Vector3 axis_{0, 1, 0};
  float angle_ = 0;  // radians of the whole turn
};

// Rotates through Euler angles (degrees). The getter and setter work on a rotation; the add
// modes compose with it, the fast modes go through its Euler angles.
class EulerRotationTween : public Tween {
 public:
  using Getter = std::function<Quaternion()>;
  using Setter = std::function<void(const Quaternion&)>;
  EulerRotationTween(Getter get, Setter set, const Vector3& endDegrees, float duration, RotateMode mode);
  RotateMode Mode() const { return mode_; }

 protected:
  void Startup() override;
  void Apply(int loopOffset, float eased) override;

 private:
  Getter get_;
  Setter set_;
  Vector3 end_;
  RotateMode mode_;
  Quaternion startRotation_{1, 0, 0, 0};
  Vector3 startEuler_{0.0f};
  Vector3 change_{0.0f};
};

}  // namespace engine

SALVO_ENUM_RANGE(engine::RotateMode, engine::RotateMode::Fast, engine::RotateMode::LocalAxisAdd);
