#include "engine/physics/HeightfieldCollider.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The heightfield shape with the data it reads, kept alive together; Bullet places a heightfield
// centred between its lowest and highest points, so it sits in a compound that moves it back.
class HeightfieldShape : public btCompoundShape {
 public:
  HeightfieldShape(std::vector<float> data, int count, float size, float lo, float hi)
      : btCompoundShape(false), data_(std::move(data)),
        field_(count, count, data_.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false) {
    const float step = size / static_cast<float>(count - 1);
    field_.setLocalScaling(btVector3(step, 1.0f, step));
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(0, 0.5f * (lo + hi), 0));
    addChildShape(t, &field_);
  }

 private:
  std::vector<float> data_;
  btHeightfieldTerrainShape field_;
};

}  // namespace

SALVO_COMPONENT(HeightfieldCollider) {
  t.Base<Collider>();
  t.Field("size", &HeightfieldCollider::size_);
  t.Field("count", &HeightfieldCollider::count_);
  t.Field("heights", &HeightfieldCollider::heights_);
}

HeightfieldCollider::HeightfieldCollider() = default;
HeightfieldCollider::HeightfieldCollider(const HeightfieldCollider& o)
    : Collider(o), size_(o.size_), count_(o.count_), heights_(o.heights_) {}
HeightfieldCollider::~HeightfieldCollider() = default;

void HeightfieldCollider::SetGrid(float size, int count, std::vector<float> heights) {
  size_ = size;
  count_ = count;
  heights_ = std::move(heights);
  data_.clear();
  ShapeChanged();
}

const std::vector<float>& HeightfieldCollider::Heights() const {
  if (!data_.empty()) return data_;
  const bool sized = count_ >= 2 && count_ <= 4096 && heights_.size() == static_cast<std::size_t>(count_) * count_;
  const bool finite = std::all_of(heights_.begin(), heights_.end(), [](float h) { return std::isfinite(h); });
  if (sized && finite && std::isfinite(size_) && size_ > 0) {
    data_ = heights_;
  } else {
    Log::Warning(fmt::format("HeightfieldCollider: {} heights for a grid of {} x {} over {} m{}; the ground is flat",
                             heights_.size(), count_, count_, size_, finite ? "" : ", not all finite"));
    data_.assign(static_cast<std::size_t>(std::max(count_, 2)) * std::max(count_, 2), 0.0f);
  }
  return data_;
}

float HeightfieldCollider::HeightAt(float x, float z) const {
  const std::vector<float>& h = Heights();
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(h.size()))));
  const float size = (std::isfinite(size_) && size_ > 0) ? size_ : 1.0f;
  const float step = size / static_cast<float>(n - 1);
  const float fx = std::clamp((x + 0.5f * size) / step, 0.0f, static_cast<float>(n - 1));
  const float fz = std::clamp((z + 0.5f * size) / step, 0.0f, static_cast<float>(n - 1));
  const int ix = std::min(static_cast<int>(fx), n - 2), iz = std::min(static_cast<int>(fz), n - 2);
  const float tx = fx - ix, tz = fz - iz;
  auto at = [&](int i, int j) { return h[static_cast<std::size_t>(j) * n + i]; };
  return (at(ix, iz) * (1 - tx) + at(ix + 1, iz) * tx) * (1 - tz) + (at(ix, iz + 1) * (1 - tx) + at(ix + 1, iz + 1) * tx) * tz;
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::MakeShape() const {
  const std::vector<float>& h = Heights();
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(h.size()))));
  const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
  const float size = (std::isfinite(size_) && size_ > 0) ? size_ : 1.0f;
  return std::make_unique<HeightfieldShape>(h, n, size, *lo, std::max(*hi, *lo + 1e-3f));
}

Vector3 HeightfieldCollider::LocalExtents() const {
  const std::vector<float>& h = Heights();
  const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
  const float half = 0.5f * ((std::isfinite(size_) && size_ > 0) ? size_ : 1.0f);
  return {half, std::max(std::abs(*lo), std::abs(*hi)) + 1e-3f, half};
}

Vector3 HeightfieldCollider::LocalClosestPoint(const Vector3& p) const {
  const float half = 0.5f * ((std::isfinite(size_) && size_ > 0) ? size_ : 1.0f);
  const Vector3 q(std::clamp(p.x, -half, half), 0, std::clamp(p.z, -half, half));
  const float ground = HeightAt(q.x, q.z);
  // Above the ground: the ground below; under it: the point itself (inside).
  return {q.x, p.y >= ground ? ground : std::min(p.y, ground), q.z};
}

float HeightfieldCollider::InnerRadius() const { return 0.5f; }

}  // namespace engine
