#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;

// Axis-aligned box around a box of half size `e` turned by `q` and centred on `c`.
Bounds Turned(const Vector3& c, const Quaternion& q, const Vector3& e) {
  const glm::mat3 r = glm::mat3_cast(q);
  Vector3 w(0.0f);
  for (int i = 0; i < 3; ++i) w += glm::abs(r[i]) * e[i];
  return {c, w};
}
}  // namespace

SALVO_COMPONENT(Collider) {
  t.Field("isTrigger", &Collider::trigger_);
  t.Field("center", &Collider::center_);
}
SALVO_COMPONENT(BoxCollider) {
  t.Base<Collider>();
  t.Field("size", &BoxCollider::size_);
}
SALVO_COMPONENT(SphereCollider) {
  t.Base<Collider>();
  t.Field("radius", &SphereCollider::radius_);
}
SALVO_COMPONENT(CapsuleCollider) {
  t.Base<Collider>();
  t.Field("radius", &CapsuleCollider::radius_);
  t.Field("height", &CapsuleCollider::height_);
  t.Field("direction", &CapsuleCollider::direction_);
}

Collider::Collider() = default;
Collider::Collider(const Collider& o) : Component(o), center_(o.center_), trigger_(o.trigger_) {}
Collider::~Collider() {
  if (state_ && world_) world_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (state_) world_->MarkCollider(*this, true);
}

void Collider::SetCenter(const Vector3& c) {
  center_ = c;
  if (state_) world_->MarkCollider(*this, true);
}

void Collider::ShapeChanged() {
  if (!state_) return;
  state_->shapeDirty = true;
  world_->MarkCollider(*this, true);
}

Vector3 Collider::Scale() const { return glm::abs(GetTransform().LossyScale()); }
Vector3 Collider::ShapePosition() const { return GetTransform().TransformPoint(center_); }
Quaternion Collider::ShapeRotation() const { return GetTransform().Rotation(); }
int Collider::Layer() const { return GetSceneObject().Layer(); }

Rigidbody* Collider::AttachedRigidbody() const {
  if (state_) return state_->body;
  return GetComponentInParent<Rigidbody>();
}

engine::Bounds Collider::Bounds() const { return Turned(ShapePosition(), ShapeRotation(), LocalExtents()); }

Vector3 Collider::ClosestPoint(const Vector3& p) const {
  const Quaternion q = ShapeRotation();
  const Vector3 c = ShapePosition();
  return c + q * LocalClosestPoint(glm::inverse(q) * (p - c));
}

void Collider::OnEnable() {
  world_ = &GetEngine().GetModule<PhysicsWorld>();
  world_->Register(*this);
}

void Collider::OnDisable() {
  if (world_ && state_) world_->Unregister(*this);
}

// --- box -------------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

Vector3 BoxCollider::LocalExtents() const { return glm::max(glm::abs(size_) * Scale() * 0.5f, Vector3(kMinSize)); }

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
  const Vector3 e = LocalExtents();
  auto shape = std::make_unique<btBoxShape>(detail::ToBt(e));
  shape->setMargin(std::min(0.04f, 0.25f * std::min({e.x, e.y, e.z})));
  return shape;
}

Vector3 BoxCollider::LocalClosestPoint(const Vector3& p) const {
  const Vector3 e = LocalExtents();
  return glm::clamp(p, -e, e);
}

float BoxCollider::InnerRadius() const {
  const Vector3 e = LocalExtents();
  return std::min({e.x, e.y, e.z});
}

// --- sphere ----------------------------------------------------------------------------------

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

float SphereCollider::ScaledRadius() const {
  const Vector3 s = Scale();
  return std::max(std::abs(radius_) * std::max({s.x, s.y, s.z}), kMinSize);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
  return std::make_unique<btSphereShape>(ScaledRadius());
}

Vector3 SphereCollider::LocalExtents() const { return Vector3(ScaledRadius()); }

Vector3 SphereCollider::LocalClosestPoint(const Vector3& p) const {
  const float r = ScaledRadius();
  const float d = glm::length(p);
  return d <= r ? p : p * (r / d);
}

// --- capsule ---------------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::Scaled(float& radius, float& halfSegment) const {
  const Vector3 s = Scale();
  const int a = direction_;
  const float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  radius = std::max(std::abs(radius_) * radial, kMinSize);
  halfSegment = std::max(0.0f, std::abs(height_) * s[a] * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() const {
  float r = 0, h = 0;
  Scaled(r, h);
  switch (direction_) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, 2 * h);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, 2 * h);
    default: return std::make_unique<btCapsuleShape>(r, 2 * h);
  }
}

Vector3 CapsuleCollider::LocalExtents() const {
  float r = 0, h = 0;
  Scaled(r, h);
  Vector3 e(r);
  e[direction_] += h;
  return e;
}

Vector3 CapsuleCollider::LocalClosestPoint(const Vector3& p) const {
  float r = 0, h = 0;
  Scaled(r, h);
  Vector3 q(0.0f);
  q[direction_] = std::clamp(p[direction_], -h, h);
  const Vector3 d = p - q;
  const float len = glm::length(d);
  return len <= r ? p : q + d * (r / len);
}

float CapsuleCollider::InnerRadius() const {
  float r = 0, h = 0;
  Scaled(r, h);
  return r;
}

}  // namespace engine
