#include "engine/physics/ConvexHullCollider.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
// Bullet grows a hull by its margin; a thin one keeps rays and contacts on the faces.
constexpr float kMargin = 0.005f;

// True when the points span a volume (not all on one plane or line).
bool HasVolume(const std::vector<Vector3>& p) {
  if (p.size() < 4) return false;
  const Vector3 a = p[0];
  std::size_t i = 1;
  while (i < p.size() && glm::length(p[i] - a) < kMinSize) ++i;
  // Every point lies on the first one, within the tolerance.
  if (i == p.size()) return false;
  const Vector3 ab = p[i] - a;
  // The cross product's length is |ab| times the distance from the line through `ab`, so this
  // skips points that are on that line.
  std::size_t j = i + 1;
  while (j < p.size() && glm::length(glm::cross(ab, p[j] - a)) < kMinSize * kMinSize) ++j;
  if (j == p.size()) return false;
  const Vector3 n = glm::cross(ab, p[j] - a);
  // Comparing with the length of `n` tests the distance from the plane without dividing. Points
  // before `j` lie on the line or at `a`, so they need no second look.
  for (std::size_t k = j + 1; k < p.size(); ++k)
    if (std::abs(glm::dot(n, p[k] - a)) > kMinSize * glm::length(n)) return true;
  return false;
}
}  // namespace

SALVO_COMPONENT(ConvexHullCollider) {
  t.Base<Collider>();
  t.Field("points", &ConvexHullCollider::points_);
}

ConvexHullCollider::ConvexHullCollider() = default;
// The cached hull is not copied; the copy builds its own when first asked.
ConvexHullCollider::ConvexHullCollider(const ConvexHullCollider& o) : Collider(o), points_(o.points_) {}
ConvexHullCollider::~ConvexHullCollider() = default;

void ConvexHullCollider::SetPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  // Hull compares only the scale, so without this reset it would go on serving the old points.
  hull_.reset();
  ShapeChanged();
}

const btConvexHullShape& ConvexHullCollider::Hull() const {
  const Vector3 s = Scale();
  if (hull_ && hullScale_ == s) return *hull_;
  hull_ = std::make_unique<btConvexHullShape>();
  if (HasVolume(points_)) {
    for (const Vector3& p : points_) hull_->addPoint(detail::ToBt(p * s), false);
  } else {
    Log::Error(fmt::format("ConvexHullCollider on '{}': field 'points': {} points span no volume",
                           GetSceneObject().Path(), points_.size()));
    // The three bits of `i` pick the signs of a corner: 5 gives (+, -, +).
    for (int i = 0; i < 8; ++i)
      hull_->addPoint(btVector3(i & 1 ? kMinSize : -kMinSize, i & 2 ? kMinSize : -kMinSize,
                                i & 4 ? kMinSize : -kMinSize),
                      false);
  }
  // The points were added without updating the box, so it is worked out once here.
  hull_->recalcLocalAabb();
  hull_->setMargin(kMargin);
  hullScale_ = s;
  return *hull_;
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::MakeShape() const {
  const btConvexHullShape& h = Hull();
  // The new shape copies the points, so the optimising below drops inner points from it alone and
  // leaves the cache whole. The stride is that of btVector3, which is padded to four scalars.
  auto shape = std::make_unique<btConvexHullShape>(reinterpret_cast<const btScalar*>(h.getUnscaledPoints()),
                                                   h.getNumPoints(), static_cast<int>(sizeof(btVector3)));
  shape->setMargin(kMargin);
  shape->optimizeConvexHull();
  return shape;
}

// The half size is measured from the shape's origin, not the points' middle: points from x = 1 to
// 3 give 3.
Vector3 ConvexHullCollider::LocalExtents() const {
  const btConvexHullShape& h = Hull();
  Vector3 e(kMinSize);
  for (int i = 0; i < h.getNumPoints(); ++i) e = glm::max(e, glm::abs(detail::FromBt(h.getUnscaledPoints()[i])));
  return e;
}

engine::Bounds ConvexHullCollider::Bounds() const {
  const btConvexHullShape& h = Hull();
  const Quaternion q = ShapeRotation();
  const Vector3 c = ShapePosition();
  Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int i = 0; i < h.getNumPoints(); ++i) {
    const Vector3 p = c + q * detail::FromBt(h.getUnscaledPoints()[i]);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  engine::Bounds b = engine::Bounds::FromMinMax(lo, hi);
  b.extents = glm::max(b.extents, Vector3(kMinSize));
  return b;
}

Vector3 ConvexHullCollider::LocalClosestPoint(const Vector3& p) const {
  const btConvexHullShape& h = Hull();
  // The distance between the hull and a point (a sphere of no radius), by GJK; a point
  // inside the hull is its own nearest point.
  btSphereShape point(0.0f);
  point.setMargin(0.0f);
  // A copy, so that clearing the margin leaves the cached hull as it is.
  btConvexHullShape hull = h;
  hull.setMargin(0.0f);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&hull, &point, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA.setIdentity();
  input.m_transformB.setIdentity();
  input.m_transformB.setOrigin(detail::ToBt(p));
  btPointCollector out;
  gjk.getClosestPoints(input, out, nullptr);
  if (!out.m_hasResult || out.m_distance <= 0.0f) return p;
  // The collector holds the point on B (the query point) and the normal from A to B.
  return detail::FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

// A quarter of the smallest half size, as a hull may fill little of its box: half sizes (2, 1,
// 0.4) give 0.1.
float ConvexHullCollider::InnerRadius() const {
  const Vector3 e = LocalExtents();
  return std::max(0.25f * std::min({e.x, e.y, e.z}), kMinSize);
}

}  // namespace engine
