#include "game/combat/AnimationDamagable.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Collider.h"
#include "game/combat/ActiveChildren.h"

SALVO_COMPONENT(AnimationDamagable) { t.Base<BaseDamagable>(); }

void AnimationDamagable::OnCreate() {
  if (!_animator) _animator = combat::ComponentInActiveChildren<engine::Animator>(GetSceneObject());
  if (!_animation) _animation = combat::ComponentInActiveChildren<engine::LegacyAnimation>(GetSceneObject());
}

void AnimationDamagable::DeathAnim() {
  if (_animator) _animator->SetTrigger(DEATH_KEY);
  if (_animation) _animation->Play();
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
}
