/*
 * Turns a list of points into cubic Bezier segments and measures them, so that a position can be
 * looked up by distance travelled. The constructor does all the building: segments first, then a
 * table of cumulative lengths sampled along them. Evaluate searches that table for the wanted
 * length and works out a point on the segment it falls in, while Sampled walks the same sample
 * positions without the table.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cmath>

namespace engine {

TweenPath::TweenPath(std::vector<Vector3> points, PathType type, int resolution)
    : type_(type), resolution_(std::max(1, resolution)), points_(std::move(points)) {
  const std::size_t n = points_.size();
  // Handles at one and two thirds make the Bezier advance evenly in t: from 0 to 9 they are 3 and
  // 6, and t = 0.5 gives 4.5.
  auto line = [](const Vector3& a, const Vector3& b) {
    return Segment{a, a + (b - a) / 3.0f, a + (b - a) * (2.0f / 3.0f), b};
  };
  if (n >= 2) {
    switch (type_) {
      case PathType::Linear:
        for (std::size_t i = 0; i + 1 < n; ++i) segments_.push_back(line(points_[i], points_[i + 1]));
        break;
      case PathType::CatmullRom:
        // Uniform Catmull-Rom in Bezier form; the ends mirror their neighbour.
        for (std::size_t i = 0; i + 1 < n; ++i) {
          const Vector3& a = points_[i];
          const Vector3& b = points_[i + 1];
          // With only two points, 0 and 2, the mirrored neighbours are -2 and 4, so the curve is a
          // straight line.
          const Vector3 before = i > 0 ? points_[i - 1] : a + (a - b);
          const Vector3 after = i + 2 < n ? points_[i + 2] : b + (b - a);
          segments_.push_back(Segment{a, a + (b - before) / 6.0f, b - (after - a) / 6.0f, b});
        }
        break;
      case PathType::CubicBezier: {
        std::size_t i = 0;
        // Neighbouring segments share an end point, hence steps of three: 7 points give two full
        // segments, while 6 give one and leave i at 3 with two points over.
        while (i + 3 < n) {
          segments_.push_back(Segment{points_[i], points_[i + 1], points_[i + 2], points_[i + 3]});
          i += 3;
        }
        // One or two points left over: straight to the last, or with one shared handle.
        if (i + 1 == n - 1) {
          segments_.push_back(line(points_[i], points_[i + 1]));
        } else if (i + 2 == n - 1) {
          segments_.push_back(Segment{points_[i], points_[i + 1], points_[i + 1], points_[i + 2]});
        }
        break;
      }
    }
  }
  // The leading zero makes entry k the length after k samples, which the index arithmetic in
  // Evaluate relies on.
  table_.push_back(0.0f);
  Vector3 prev = n ? points_.front() : Vector3(0.0f);
  for (const Segment& s : segments_) {
    for (int k = 1; k <= resolution_; ++k) {
      const Vector3 p = Bezier(s, static_cast<float>(k) / static_cast<float>(resolution_));
      length_ += glm::length(p - prev);
      table_.push_back(length_);
      prev = p;
    }
  }
}

Vector3 TweenPath::Bezier(const Segment& s, float t) {
  const float u = 1.0f - t;
  return s.p0 * (u * u * u) + s.p1 * (3.0f * u * u * t) + s.p2 * (3.0f * u * t * t) + s.p3 * (t * t * t);
}

Vector3 TweenPath::Evaluate(float fraction) const {
  if (points_.empty()) return Vector3(0.0f);
  if (segments_.empty()) return points_.front();
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction >= 1.0f) return segments_.back().p3;
  if (length_ <= 0.0f) return points_.front();
  const float want = fraction * length_;
  // Sample index whose span holds `want`, then the curve parameter by linear interpolation.
  const auto it = std::upper_bound(table_.begin(), table_.end(), want);
  std::size_t hi = static_cast<std::size_t>(it - table_.begin());
  // Rounding can leave no entry above `want`; the clamp then picks the last span instead of
  // reading past the table.
  hi = std::clamp<std::size_t>(hi, 1, table_.size() - 1);
  const std::size_t lo = hi - 1;
  const float span = table_[hi] - table_[lo];
  const float local = span > 0 ? (want - table_[lo]) / span : 0.0f;
  // At resolution 10, lo = 23 lies in segment 2, and its remainder 3 plus `local` gives a t
  // between 0.3 and 0.4.
  const std::size_t seg = lo / static_cast<std::size_t>(resolution_);
  const float step = static_cast<float>(lo % static_cast<std::size_t>(resolution_)) + local;
  return Bezier(segments_[std::min(seg, segments_.size() - 1)], step / static_cast<float>(resolution_));
}

std::vector<Vector3> TweenPath::Sampled() const {
  std::vector<Vector3> out;
  if (points_.empty()) return out;
  out.push_back(points_.front());
  for (const Segment& s : segments_)
    for (int k = 1; k <= resolution_; ++k) out.push_back(Bezier(s, static_cast<float>(k) / static_cast<float>(resolution_)));
  return out;
}

}  // namespace engine
