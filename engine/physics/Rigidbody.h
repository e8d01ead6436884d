#pragma once
// A rigid body: makes its object (and the colliders on it and on its children that have no
// nearer body) move under the physics simulation, or follow its transform when kinematic.
//
// Setters only record the change; the simulation takes it up before the next physics step, before
// any query, or when a method here needs the simulated state. That makes flag changes cheap in
// bulk and safe from inside contact handlers.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

enum class ForceMode {
  Force,           // newtons, acts over the next physics step (velocity change = F / m * dt)
  Acceleration,    // m/s^2, acts over the next physics step, whatever the mass
  Impulse,         // newton-seconds, velocity changes by impulse / mass at once
  VelocityChange,  // m/s, velocity changes at once, whatever the mass
};

// Freeze bits (world axes).
enum RigidbodyConstraints : std::uint32_t {
  ConstraintsNone = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody final : public Component {
  SALVO_REFLECT(Rigidbody);
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& other);  // every field but the run state (defaulted where the state is complete)
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);  // kept above zero
  // Linear drag d (1/s): each physics step scales the velocity by 1 / (1 + d * dt). 0 by default.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool IsKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  std::uint32_t Constraints() const { return constraints_; }
  void SetConstraints(std::uint32_t constraints);
  // Continuous collision: a body that moves more than its own thickness in one step is swept
  // along its path so it cannot pass through thin colliders (on by default).
  bool ContinuousCollision() const { return continuous_; }
  void SetContinuousCollision(bool on);

  Vector3 Velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& w);
  // The simulated pose (world); equals the transform's between steps.
  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 WorldCenterOfMass() const { return Position(); }

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `position`; see docs/physics.md for the exact rule.
  void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  // The motion as the simulation holds it now, without taking up changes still pending (which the
  // getters above do, body by body): for observers such as a state hash, whose reading must not
  // change what the next physics step does.
  struct Motion {
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};
    bool sleeping = false;
  };
  Motion MotionAsItStands() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed(bool rebuild);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool continuous_ = true;
  std::uint32_t constraints_ = ConstraintsNone;
  // Run state, which a copy starts without: forces gathered for the next step, the simulation.
  NotCopied<Vector3> pendingForce_{0.0f}, pendingAcceleration_{0.0f}, pendingTorque_{0.0f},
      pendingAngularAcceleration_{0.0f};
  NotCopied<PhysicsWorld*> world_ = nullptr;
  NotCopied<std::unique_ptr<detail::BodyState>> state_;
};

}  // namespace engine
