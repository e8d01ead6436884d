#include "game/combat/FallingPiece.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"

SALVO_COMPONENT(FallingPiece) { t.Field("_sound", &FallingPiece::_sound); }

void FallingPiece::Inject(engine::Injector& in) { _effects = in.TryGet<DebrisEffects>(); }

void FallingPiece::SetEffects(DebrisEffects* effects) { _effects = effects; }

void FallingPiece::OnCollisionBegin(const engine::Collision& collision) {
  DebrisEffects* effects = _effects.Get();
  if (!effects) return;
  const engine::Vector3 point = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
  effects->Contact(Effects(), point, DebrisEffects::ClosingSpeed(collision), GetEngine().GetTime().fixedTime);
}
