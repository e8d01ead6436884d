#pragma once
// The render demo built in code: a ground, lit boxes casting soft shadows, a line, a decal,
// fog, a smoke plume and a burst, seen by a main camera with a brain. Used by the demo scene, its test and the benchmark.

namespace engine {

class Scene;

struct RenderDemoOptions {
  int boxes = 5;      // more than 5: a grid of extra boxes behind the first ones
  bool line = true;
  bool decal = true;
  bool effects = true;      // a smoke plume behind the boxes and a repeating fiery burst
  int extraSystems = 0;     // more particle systems (the benchmark's), each holding about
  int particlesPerSystem = 500;  // this many particles
};

void BuildRenderDemo(Scene& scene, const RenderDemoOptions& options = {});

}  // namespace engine
