#pragma once
// The world position of the target along waypoints (the world positions of the `path`
// transforms, taken on creation). A straight run follows them in order, a reverse run
// backwards; a reset in either direction puts the target back at the pose it had on creation.

#include "engine/tween/PathTween.h"
#include "engine/tween/TweenPath.h"
#include "toolkit/ui/AbstractTween.h"

#include <vector>

namespace Brassworks::Tweens {

class PathTween : public AbstractTween {
  SALVO_REFLECT(PathTween);

 public:
  void ResetValue(bool straight) override;
  // Appends the points to both waypoint lists, then reverses the whole reverse list (isStart)
  // or the whole forward list.
  void SetValue(const std::vector<engine::Vector3>& points, bool isStart);
  const std::vector<engine::Vector3>& ForwardPath() const { return forward_; }
  const std::vector<engine::Vector3>& ReversePath() const { return reverse_; }

  std::vector<engine::Ref<engine::Transform>> path;
  engine::PathType pathType = engine::PathType::Linear;
  engine::PathMode pathMode = engine::PathMode::Ignore;

 protected:
  void OnCreate() override;
  engine::TweenPtr CreateTween(bool straight) override;

 private:
  engine::Vector3 startPosition_{0.0f};
  engine::Quaternion startRotation_{1, 0, 0, 0};
  std::vector<engine::Vector3> forward_, reverse_;
};

}  // namespace Brassworks::Tweens
