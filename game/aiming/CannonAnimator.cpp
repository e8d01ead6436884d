/*
 * Turns two cannon events into animator states: OnFirstFrame stores the sibling components and
 * subscribes, the two handlers play a state, and OnDestroy unsubscribes.
 */
#include "engine/assets/Registry.h"
#include "game/aiming/CannonAnimator.h"

void CannonAnimator::OnCreate() {
  // Done at creation so that the lookup in OnFirstFrame finds an Animator even on an object set up
  // without one.
  if (!GetSceneObject().GetComponent<engine::Animator>()) GetSceneObject().AddComponent<engine::Animator>();
}

void CannonAnimator::OnFirstFrame() {
  _animator = GetSceneObject().GetComponent<engine::Animator>();
  _cannon = GetSceneObject().GetComponent<Cannon>();
  if (Cannon* c = _cannon.Get()) {
    c->onShoot.Add(this, &CannonAnimator::OnShot);
    c->onStartLoading.Add(this, &CannonAnimator::OnStartLoading);
  }
}

void CannonAnimator::OnDestroy() {
  // The Ref yields null once the cannon is gone, which leaves nothing to unsubscribe from.
  if (Cannon* c = _cannon.Get()) {
    c->onShoot.Remove(this, &CannonAnimator::OnShot);
    c->onStartLoading.Remove(this, &CannonAnimator::OnStartLoading);
  }
}

void CannonAnimator::OnShot(Projectile*) {
  if (engine::Animator* a = _animator.Get()) a->Play(FIRE_KEY);
}

void CannonAnimator::OnStartLoading() {
  if (engine::Animator* a = _animator.Get()) a->Play(LOAD_KEY);
}

SALVO_COMPONENT(CannonAnimator) {}
