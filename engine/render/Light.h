#pragma once
// The directional light: parallel light travelling along its transform's forward axis, with a
// shadow map that reaches the render pipeline's shadow distance from the camera.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Light : public Component {
  SALVO_REFLECT(Light);

 public:
  Color GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  bool Shadows() const { return shadows_; }
  void SetShadows(bool on) { shadows_ = on; }
  // 0 = no shadow, 1 = black shadow.
  float ShadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float s) { shadowStrength_ = math::Clamp01(s); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Color color_ = Color::White();
  float intensity_ = 1.0f;
  bool shadows_ = true;
  float shadowStrength_ = 0.8f;
};

}  // namespace engine
