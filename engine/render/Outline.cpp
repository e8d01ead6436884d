/*
 * Exposes the outline's colour and width as reflected fields, and registers the component with
 * RenderSystem on enabling until it is disabled.
 */
#include "engine/render/Outline.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

SALVO_COMPONENT(Outline) {
  t.Field("color", &Outline::color_);
  t.Field("width", &Outline::width_);
}

void Outline::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }
void Outline::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

}  // namespace engine
