/*
 * Hands its scene object to the engine on creation; there are no fields to register.
 */
#include "toolkit/ui/KeepAcrossScenes.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

namespace Brassworks::Utilities {

void KeepAcrossScenes::OnCreate() { GetEngine().KeepAcrossScenes(GetSceneObject()); }

SALVO_COMPONENT(KeepAcrossScenes) {}

}  // namespace Brassworks::Utilities
