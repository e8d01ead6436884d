/*
 * Runs the target along waypoints kept as two lists of positions, one per direction. OnCreate
 * saves the target's pose and fills the lists; CreateTween hands one of them to the path tween,
 * and ResetValue restores the saved pose.
 */
#include "toolkit/ui/PathTween.h"

#include "engine/assets/Registry.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace Brassworks::Tweens {

void PathTween::OnCreate() {
  // Saved before the base OnCreate, so nothing done there can change the pose that a reset returns
  // to.
  startPosition_ = Target().Position();
  startRotation_ = Target().Rotation();
  AbstractTween::OnCreate();
  forward_.clear();  // a copy of a created tween builds its own lists
  reverse_.clear();
  // Positions are copied, so moving a waypoint transform later does not bend the path. Waypoints
  // A, B, C give forward A, B, C and reverse C, B, A.
  for (const auto& t : path) {
    forward_.push_back(t->Position());
    reverse_.push_back(t->Position());
  }
  std::reverse(reverse_.begin(), reverse_.end());
}

void PathTween::ResetValue(bool) { Target().SetPositionAndRotation(startPosition_, startRotation_); }

void PathTween::SetValue(const std::vector<engine::Vector3>& points, bool isStart) {
  forward_.insert(forward_.end(), points.begin(), points.end());
  reverse_.insert(reverse_.end(), points.begin(), points.end());
  if (isStart)
    std::reverse(reverse_.begin(), reverse_.end());
  else
    std::reverse(forward_.begin(), forward_.end());
}

engine::TweenPtr PathTween::CreateTween(bool straight) {
  return engine::Tweens::Path(Target(), straight ? forward_ : reverse_, duration, pathType, pathMode, 10);
}

SALVO_COMPONENT(PathTween) {
  t.Base<AbstractTween>();
  t.Field("path", &PathTween::path).EntriesRequired();
  t.Field("pathType", &PathTween::pathType);
  t.Field("pathMode", &PathTween::pathMode);
}

}  // namespace Brassworks::Tweens
