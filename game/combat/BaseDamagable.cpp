/*
 * Keeps a target's health and runs its death. Health is the only state, so a target set above 0
 * again with SetHealth takes hits, and can die, once more. Kill and blasts both come in through
 * Hit, so an override of Hit sees them all.
 */
#include "game/combat/BaseDamagable.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Outline.h"
#include "toolkit/services/EditorCommands.h"

SALVO_COMPONENT(BaseDamagable) {
  t.Field("_health", &BaseDamagable::_health);
  t.Operation("Kill", &BaseDamagable::Kill);
}

namespace {
// Offered in editor mode on every target: `--command "Humans/Soldier:Kill"`.
const bool killCommand = Brassworks::EditorCommands::Register<BaseDamagable>("Kill", [](BaseDamagable& target) {
  // Kill is private, so the command reaches it through the operation reflected above.
  engine::Registry::Find<BaseDamagable>()->FindOperation("Kill")->Call(static_cast<engine::Component*>(&target), {});
});
}  // namespace

void BaseDamagable::Hit(float damage) {
  // The negated test also treats a NaN health as dead.
  if (!(_health > 0)) return;
  _health -= damage;
  if (_health > 0) return;
  // Health is already at or below 0 here, so a handler that hits this target again returns at the
  // first check and cannot start a second death.
  onDied.Raise(*this);
  if (auto* outline = GetComponent<engine::Outline>()) outline->SetEnabled(false);
  DeathAnim();
}

void BaseDamagable::DeathAnim() { GetSceneObject().SetActive(false); }

void BaseDamagable::Kill() { Hit(99999.0f); }

BaseDamagable* BaseDamagable::FindFrom(const engine::Collider& collider) {
  return collider.GetSceneObject().GetComponentInParent<BaseDamagable>();
}
