#pragma once
// How far shadows reach in each view: near for the zoom camera, far for the aiming view.
// A configuration asset (content/assets/ShadowDistanceSettings.json); the game only reads it.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"

class ShadowDistanceSettings : public engine::Asset {
  SALVO_REFLECT(ShadowDistanceSettings);

 public:
  float NearCameraShadowDistance() const { return _nearCameraShadowDistance; }
  float FarCameraShadowDistance() const { return _farCameraShadowDistance; }

  // For tools and tests.
  void SetDistances(float nearDistance, float farDistance) {
    _nearCameraShadowDistance = nearDistance;
    _farCameraShadowDistance = farDistance;
  }

 private:
  float _nearCameraShadowDistance = 0;
  float _farCameraShadowDistance = 0;
};
