/*
 * Switches one collected set of rigid bodies between a held pose and free physics. OnCreate
 * gathers the set and holds it; DeathAnim releases it.
 */
#include "game/combat/RagdollDamagable.h"

#include "engine/assets/Registry.h"

SALVO_COMPONENT(RagdollDamagable) {
  t.Base<BaseDamagable>();
  t.Field("_animator", &RagdollDamagable::_animator);
  t.Field("_pelvis", &RagdollDamagable::_pelvis).Required();
  t.Field("_force", &RagdollDamagable::_force);
}

void RagdollDamagable::OnCreate() {
  _bodies.clear();
  for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>()) _bodies.emplace_back(body);
  SetRigidbodyState(true);
}

void RagdollDamagable::SetRigidbodyState(bool isKinematic) {
  for (const auto& body : _bodies) {
    if (!body) continue;
    body->SetIsKinematic(isKinematic);
    body->SetUseGravity(!isKinematic);
  }
}

void RagdollDamagable::DeathAnim() {
  if (_animator) _animator->SetEnabled(false);
  SetRigidbodyState(false);
  // The push comes after the switch to dynamic, because a force does not move a kinematic body.
  if (_pelvis) _pelvis->AddForce(_force, engine::ForceMode::Force);
}
