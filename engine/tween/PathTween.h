#pragma once
// Moves a transform's world position along waypoints, starting from where the transform is
// when the tween starts, and optionally turns it to face the way it goes.

#include "engine/core/EnumRange.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

#include <vector>

namespace engine {

// How a path tween turns its transform.
enum class PathMode : int {
  Ignore = 0,         // no turning
  Full3D = 1,         // forward along the path, up kept toward the world's up
  TopDown2D = 2,      // turns about the world's up axis only: forward along the path seen from above
  Sidescroller2D = 3, // turns about the world's z axis only: right along the path seen from the side
};

class PathTween : public Tween {
 public:
  PathTween(Transform& target, std::vector<Vector3> waypoints, float duration, PathType type,
            PathMode mode, int resolution = 10);

  // The curve, from the start position through every waypoint (built when the tween starts).
  const TweenPath& Path() const { return path_; }
  PathMode Mode() const { return mode_; }

 protected:
  void Startup() override;
  void Apply(int loopOffset, float eased) override;

 private:
  Ref<Transform> target_;
  std::vector<Vector3> waypoints_;
  PathType type_;
  PathMode mode_;
  int resolution_;
  TweenPath path_;
};

}  // namespace engine

SALVO_ENUM_RANGE(engine::PathMode, engine::PathMode::Ignore, engine::PathMode::Sidescroller2D);
