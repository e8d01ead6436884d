/*
 * Copies the component's look into the render system's shared settings; changing a field
 * afterwards has no effect there until Apply runs again.
 */
#include "engine/render/RenderEnvironment.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void RenderEnvironment::Apply() {
  RenderSettings& s = GetEngine().GetModule<RenderSystem>().Settings();
  s.skyColor = skyColor;
  s.ambient = ambient;
  s.groundAmbient = groundAmbient;
  s.fog.enabled = fogEnabled;
  s.fog.color = fogColor;
  s.fog.matchSky = fogMatchesSky;
  s.fog.start = fogStart;
  s.fog.end = fogEnd;
  s.shadowDistance = shadowDistance;
}

}  // namespace engine
