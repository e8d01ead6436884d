/*
 * Registers the light with RenderSystem when it is enabled and removes it when disabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }

void Light::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

}  // namespace engine
