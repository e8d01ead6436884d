/*
 * Finds the animation players on creation and starts those present on death; a target with neither
 * still loses its collider.
 */
#include "game/combat/AnimationDamagable.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Collider.h"

SALVO_COMPONENT(AnimationDamagable) { t.Base<BaseDamagable>(); }

void AnimationDamagable::OnCreate() {
  // The search runs only while the reference is empty.
  if (!_animator) _animator = GetComponentInChildren<engine::Animator>();
  if (!_animation) _animation = GetComponentInChildren<engine::LegacyAnimation>();
}

void AnimationDamagable::DeathAnim() {
  if (_animator) _animator->SetTrigger(DEATH_KEY);
  if (_animation) _animation->Play();
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
}
