#pragma once
// A target whose death is an animation: the animator's trigger "Died" and the legacy
// animation's default clip, whichever of the two the target has (both found on creation on
// its object or its active children; either may be absent). The target stays in the scene,
// without the collider of its own object, so later blasts and queries no longer find it.

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "game/combat/BaseDamagable.h"

class AnimationDamagable : public BaseDamagable {
  SALVO_REFLECT(AnimationDamagable);

 public:
  static constexpr const char* DEATH_KEY = "Died";

  engine::Animator* GetAnimator() const { return _animator.Get(); }
  engine::LegacyAnimation* GetAnimation() const { return _animation.Get(); }

 protected:
  void OnCreate() override;
  void DeathAnim() override;

 private:
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::LegacyAnimation> _animation;
};
