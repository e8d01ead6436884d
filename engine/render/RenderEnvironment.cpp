#include "engine/render/RenderEnvironment.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void RenderEnvironment::Apply() {
  RenderSettings& s = GetEngine().GetModule<RenderSystem>().Settings();
  s.skyColor = skyColor;
  s.ambient = ambient;
  s.fog.enabled = fogEnabled;
  s.fog.color = fogColor;
  s.fog.start = fogStart;
  s.fog.end = fogEnd;
  s.shadowDistance = shadowDistance;
}

}  // namespace engine
