#pragma once
// A short effect that plays once and removes its object: over `duration` seconds of game time
// the object grows from startScale to endScale times its own scale, and every coloured part
// of it (mesh renderers, lines) goes from startColor to endColor. Explosion flashes, smoke
// puffs and muzzle flashes are templates carrying one.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Effect : public Component {
  SALVO_REFLECT(Effect);

 public:
  float Duration() const { return duration_; }
  void SetDuration(float s) { duration_ = s; }
  float StartScale() const { return startScale_; }
  void SetStartScale(float s) { startScale_ = s; }
  float EndScale() const { return endScale_; }
  void SetEndScale(float s) { endScale_ = s; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }
  float Elapsed() const { return elapsed_; }

  // Every effect's colour alpha is multiplied by this (the player's reduced-flashes setting
  // lowers it); 1 by default.
  static float Intensity();
  static void SetIntensity(float intensity);

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Apply(float u);

  float duration_ = 0.6f;
  float startScale_ = 0.3f;
  float endScale_ = 2.5f;
  Color startColor_{1.0f, 0.85f, 0.4f, 1.0f};
  Color endColor_{0.35f, 0.35f, 0.35f, 0.0f};
  Vector3 baseScale_{1.0f};
  float elapsed_ = 0;
  bool done_ = false;
};

}  // namespace engine
