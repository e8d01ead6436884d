#include "game/combat/FallingPiece.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "game/combat/DebrisEffects.h"

SALVO_COMPONENT(FallingPiece) { t.Field("_sound", &FallingPiece::_sound); }

void FallingPiece::Inject(engine::Injector& in) { _effects = in.TryGet<DebrisEffects>(); }

void FallingPiece::SetEffects(DebrisEffects* effects) { _effects = effects; }

void FallingPiece::OnCollisionBegin(const engine::Collision& collision) {
  if (DebrisEffects* effects = _effects.Get()) effects->OnPieceContact(*this, collision);
}
