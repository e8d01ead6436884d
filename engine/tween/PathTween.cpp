/*
 * Startup builds a curve from the target's current position and the waypoints. Apply samples it at
 * the eased position, moves the target there and, unless the mode is Ignore, turns it along the
 * local direction. Apply does nothing once the target reference is empty.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>
#include <cmath>

namespace engine {

PathTween::PathTween(Transform& target, std::vector<Vector3> waypoints, float duration, PathType type,
                     PathMode mode, int resolution)
    : Tween(duration),
      target_(&target),
      waypoints_(std::move(waypoints)),
      type_(type),
      mode_(mode),
      resolution_(std::max(1, resolution)) {
  SetTarget(target);
}

void PathTween::Startup() {
  std::vector<Vector3> points;
  points.reserve(waypoints_.size() + 1);
  points.push_back(target_->Position());
  points.insert(points.end(), waypoints_.begin(), waypoints_.end());
  path_ = TweenPath(std::move(points), type_, resolution_);
}

void PathTween::Apply(int loopOffset, float eased) {
  Transform* t = target_.Get();
  if (!t) return;
  const auto& pts = path_.Points();
  // Each incremental loop starts where the last one ended: a path from x = 0 to x = 10 with
  // loopOffset 2 is moved by 20.
  const Vector3 shift = pts.empty() ? Vector3(0.0f) : (pts.back() - pts.front()) * static_cast<float>(loopOffset);
  // Curves that overshoot are held at the ends of the path.
  const float f = std::clamp(eased, 0.0f, 1.0f);
  const Vector3 pos = path_.Evaluate(f) + shift;
  t->SetPosition(pos);
  if (mode_ == PathMode::Ignore || path_.Length() <= 0.0f) return;

  // Direction of travel from a short look along the curve (behind at the very end).
  constexpr float look = 0.01f;
  // At f = 0.995 there is no room ahead, so the direction runs from 0.985 to 0.995.
  Vector3 dir = f + look <= 1.0f ? path_.Evaluate(f + look) - path_.Evaluate(f)
                                 : path_.Evaluate(f) - path_.Evaluate(std::max(0.0f, f - look));
  switch (mode_) {
    case PathMode::Full3D:
      if (glm::length(dir) > 1e-6f) t->SetRotation(math::LookRotation(glm::normalize(dir), math::Up));
      break;
    case PathMode::TopDown2D:
      // A purely vertical step leaves no direction here, and the rotation stays.
      dir.y = 0;
      if (glm::length(dir) > 1e-6f) t->SetRotation(math::LookRotation(glm::normalize(dir), math::Up));
      break;
    case PathMode::Sidescroller2D:
      dir.z = 0;
      if (glm::length(dir) > 1e-6f)
        t->SetRotation(math::AngleAxis(std::atan2(dir.y, dir.x) * Rad2Deg, math::Forward));
      break;
    case PathMode::Ignore: break;
  }
}

}  // namespace engine
