#pragma once
// The curve a path tween follows: straight segments, a Catmull-Rom curve through the points
// or a chain of cubic Bezier segments, measured so that a fraction of the way is a fraction
// of its length.

#include "engine/core/EnumRange.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

enum class PathType : int {
  Linear = 0,       // straight segments from point to point
  CatmullRom = 1,   // a smooth curve through every point
  CubicBezier = 2,  // after the first point, points come in threes: two handles, then the next point
};

class TweenPath {
 public:
  TweenPath() = default;
  // `resolution`: points sampled per segment to measure the curve (at least 1).
  TweenPath(std::vector<Vector3> points, PathType type, int resolution = 10);

  PathType Type() const { return type_; }
  const std::vector<Vector3>& Points() const { return points_; }
  int SegmentCount() const { return static_cast<int>(segments_.size()); }
  float Length() const { return length_; }
  // Position at a fraction [0, 1] of the length (clamped).
  Vector3 Evaluate(float fraction) const;
  // The sampled points, resolution per segment, from the first point to the last (for drawing).
  std::vector<Vector3> Sampled() const;

 private:
  struct Segment {
    Vector3 p0, p1, p2, p3;  // Bezier form of the segment
  };
  static Vector3 Bezier(const Segment& s, float t);

  PathType type_ = PathType::Linear;
  int resolution_ = 10;
  std::vector<Vector3> points_;
  std::vector<Segment> segments_;
  std::vector<float> table_;  // cumulative length at each sample, resolution per segment, plus the start
  float length_ = 0;
};

}  // namespace engine

SALVO_ENUM_RANGE(engine::PathType, engine::PathType::Linear, engine::PathType::CubicBezier);
