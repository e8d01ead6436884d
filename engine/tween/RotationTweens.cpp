/*
 * Both tweens read the rotation once in Startup and work out the whole change from it. Apply
 * builds each pose from that start and a share of the change, so rounding does not add up from
 * frame to frame. The share is loopOffset + eased, which passes 1 on later incremental loops.
 */
#include "engine/tween/RotationTweens.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// The result lies in (-180, 180]. From 350 to 10, fmod gives -340 and adding 360 gives 20.
float ShortestDelta(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}
}  // namespace

QuaternionTween::QuaternionTween(Getter get, Setter set, const Quaternion& end, float duration)
    : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(glm::normalize(end)) {}

void QuaternionTween::Startup() {
  start_ = glm::normalize(get_());
  // The change stands left of the start, the order Apply uses, so a full share gives end_.
  Quaternion delta = end_ * glm::inverse(start_);
  // Negating a quaternion keeps its rotation, and w >= 0 limits the angle to 180 degrees.
  if (delta.w < 0) delta = -delta;  // the short way round
  const float w = std::clamp(delta.w, -1.0f, 1.0f);
  angle_ = 2.0f * std::acos(w);
  const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
  // A turn near zero has no usable axis and would divide by almost 0, so a fixed axis is used.
  axis_ = s < 1e-6f ? Vector3(0, 1, 0) : Vector3(delta.x, delta.y, delta.z) / s;
}

void QuaternionTween::Apply(int loopOffset, float eased) {
  const float amount = static_cast<float>(loopOffset) + eased;
  if (angle_ == 0.0f) {
    set_(start_);
    return;
  }
  set_(glm::normalize(glm::angleAxis(angle_ * amount, axis_) * start_));
}

EulerRotationTween::EulerRotationTween(Getter get, Setter set, const Vector3& endDegrees, float duration,
                                       RotateMode mode)
    : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(endDegrees), mode_(mode) {}

void EulerRotationTween::Startup() {
  startRotation_ = get_();
  startEuler_ = math::ToEuler(startRotation_);
  switch (mode_) {
    case RotateMode::Fast:
      change_ = {ShortestDelta(startEuler_.x, end_.x), ShortestDelta(startEuler_.y, end_.y),
                 ShortestDelta(startEuler_.z, end_.z)};
      break;
    case RotateMode::FastBeyond360: change_ = end_ - startEuler_; break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd: change_ = end_; break;
  }
}

void EulerRotationTween::Apply(int loopOffset, float eased) {
  const float amount = static_cast<float>(loopOffset) + eased;
  switch (mode_) {
    case RotateMode::Fast:
    case RotateMode::FastBeyond360: set_(math::Euler(startEuler_ + change_ * amount)); break;
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    case RotateMode::WorldAxisAdd: set_(math::Euler(change_ * amount) * startRotation_); break;
    case RotateMode::LocalAxisAdd: set_(startRotation_ * math::Euler(change_ * amount)); break;
  }
}

}  // namespace engine
