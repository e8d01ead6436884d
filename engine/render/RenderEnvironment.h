#pragma once
// A scene's look: sky colour, ambient light, fog and shadow distance. Placed once in a scene,
// it sets the render system's settings when it becomes enabled.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class RenderEnvironment : public Component {
  SALVO_REFLECT(RenderEnvironment);

 public:
  // Sets the render system's settings from this component's.
  void Apply();
  void OnEnable() override { Apply(); }

  Color skyColor{0.53f, 0.70f, 0.90f, 1.0f};
  Color ambient{0.38f, 0.40f, 0.46f, 1.0f};
  Color groundAmbient{0.36f, 0.33f, 0.28f, 1.0f};
  bool fogEnabled = false;
  bool fogMatchesSky = true;  // the fog takes the sky colour; off: fogColor
  Color fogColor{0.7f, 0.78f, 0.88f, 1.0f};
  float fogStart = 80.0f;
  float fogEnd = 400.0f;
  float shadowDistance = 60.0f;
};

}  // namespace engine
