#pragma once
// Colliders: the shapes of bodies and of static scenery. A collider belongs to the nearest
// Rigidbody on its object or its parents; without one it is static. Sizes scale with the
// object's transform.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

#include <cstdint>
#include <memory>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderState;
}

class Collider : public Component {
  SALVO_REFLECT(Collider);
 public:
  Collider();
  Collider(const Collider& other);  // every field but the run state (defaulted in the .cpp)
  ~Collider() override;

  bool IsTrigger() const { return trigger_; }
  void SetIsTrigger(bool trigger);
  // Centre of the shape in the object's local space.
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& c);
  // The world-space axis-aligned box around the collider, from its transform now.
  virtual engine::Bounds Bounds() const;
  // The point of the collider nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  // The body this collider moves with, or null (static).
  Rigidbody* AttachedRigidbody() const;
  int Layer() const;

  void OnEnable() override;
  void OnDisable() override;

  // World pose of the shape: the object's pose moved to the centre.
  Vector3 ShapePosition() const;
  Quaternion ShapeRotation() const;

 protected:
  // Call after a size changes.
  void ShapeChanged();
  // Shape sizes after the object's scale.
  Vector3 Scale() const;

 private:
  friend class PhysicsWorld;
  virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;
  // Half size of the shape's box and the nearest point, both in the shape's own frame.
  virtual Vector3 LocalExtents() const = 0;
  virtual Vector3 LocalClosestPoint(const Vector3& p) const = 0;
  // Thickness used for continuous collision (half the smallest dimension).
  virtual float InnerRadius() const = 0;

  Vector3 center_{0.0f};
  bool trigger_ = false;
  NotCopied<PhysicsWorld*> world_ = nullptr;
  NotCopied<std::unique_ptr<detail::ColliderState>> state_;
};

}  // namespace engine
