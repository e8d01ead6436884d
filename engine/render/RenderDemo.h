#pragma once
// The render demo built in code: a ground, lit boxes casting shadows, a line and a decal,
// seen by a main camera with a brain. Used by the demo scene, its test and the benchmark.

#include "engine/render/Texture.h"

#include <memory>

namespace engine {

class Scene;

struct RenderDemoOptions {
  int boxes = 5;      // more than 5: a grid of extra boxes behind the first ones
  bool line = true;
  bool decal = true;
};

void BuildRenderDemo(Scene& scene, const RenderDemoOptions& options = {});

// A crosshair picture: a red ring with a cross on a clear background, `size` pixels square.
std::shared_ptr<Texture> MakeCrosshairTexture(int size = 64);

}  // namespace engine
