#pragma once
// A target whose death hands its figure to physics: while alive every rigid body of the
// figure (its object and active children, taken on creation) is kinematic without gravity, so
// the animator, or nothing, holds the pose; on death the animator stops, the bodies become
// dynamic with gravity, and the pelvis gets the death push `_force` (world axes) over the next
// physics step. The figure falls apart at its joints.

#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BaseDamagable.h"

#include <vector>

class RagdollDamagable : public BaseDamagable {
  SALVO_REFLECT(RagdollDamagable);

 public:
  const std::vector<engine::Ref<engine::Rigidbody>>& Bodies() const { return _bodies; }

 protected:
  void OnCreate() override;
  void DeathAnim() override;

 private:
  void SetRigidbodyState(bool isKinematic);

  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Rigidbody> _pelvis;
  engine::Vector3 _force{0.0f};
  std::vector<engine::Ref<engine::Rigidbody>> _bodies;
};
