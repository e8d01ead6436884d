#pragma once
// Joints tie the body on their object to a connected body (or to the world when there is
// none). The joint's frame is taken where the bodies stand when the joint comes into the
// simulation: its anchor and axis are in the local space of the joint's object. A joint acts
// only while at least one of its bodies is dynamic, so kinematic ragdolls hold their pose and
// come apart into joined limbs as soon as they are switched to dynamic.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <memory>
#include <utility>

class btTypedConstraint;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
  SALVO_REFLECT(Joint);
 public:
  Joint();
  Joint(const Joint& other);  // every field but the run state (defaulted in the .cpp)
  ~Joint() override;

  Rigidbody* ConnectedBody() const { return connected_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  const Vector3& Anchor() const { return anchor_; }
  void SetAnchor(const Vector3& a);
  // The main axis: the hinge's turning axis, the cone's twist axis.
  const Vector3& Axis() const { return axis_; }
  void SetAxis(const Vector3& a);
  // Whether the two joined bodies collide with each other (off by default).
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  // Whether the joint is in the simulation now.
  bool IsActive() const { return constraint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Changed();
  btTypedConstraint* Constraint() const { return constraint_.get(); }

 private:
  friend class PhysicsWorld;
  // Builds the constraint between `a` (this body) and `b` (null: the world), given the joint
  // frame expressed in the local frames of both.
  virtual std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                                  const void* frameB) const = 0;

  Ref<Rigidbody> connected_;
  Vector3 anchor_{0.0f};
  Vector3 axis_{1.0f, 0.0f, 0.0f};
  bool enableCollision_ = false;
  NotCopied<PhysicsWorld*> world_ = nullptr;
  void TakeFrame();

  // Joint frame (origin at the anchor, x along the axis) and the two bodies' poses, in world
  // space, as they stood when the joint was set up.
  Vector3 framePosition_{0.0f};
  Quaternion frameRotation_{1, 0, 0, 0};
  std::pair<Vector3, Quaternion> poseA_, poseB_;
  NotCopied<std::unique_ptr<btTypedConstraint>> constraint_;
  NotCopied<Rigidbody*> builtA_ = nullptr;
  NotCopied<Rigidbody*> builtB_ = nullptr;
  // The world's bookkeeping: registered, queued for a rebuild, the bodies it is listed under,
  // its place in the world's list.
  NotCopied<bool> registered_ = false;
  NotCopied<bool> dirty_ = false;
  NotCopied<const Rigidbody*> indexedA_ = nullptr;
  NotCopied<const Rigidbody*> indexedB_ = nullptr;
  std::size_t listIndex_ = 0;
};

}  // namespace engine
