#pragma once
// A camera: a perspective view along its transform's forward (+z) axis, drawn over the whole
// screen. The main camera (Camera::Main) is the one the renderer draws and the interface casts
// pointer rays from.
//
// Screen points are in pixels from the bottom-left corner of the screen; their z is the depth
// of the point in front of the camera (along its forward axis), in world units.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

class Camera : public Component {
  SALVO_REFLECT(Camera);

 public:
  // The first enabled, active camera flagged as main; null when there is none.
  static Camera* Main();

  // Vertical field of view in degrees (clamped to 1..179).
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float d) { nearClipPlane_ = d; }
  float FarClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float d) { farClipPlane_ = d; }
  bool IsMain() const { return isMain_; }
  void SetMain(bool main) { isMain_ = main; }

  // Size of the picture in pixels (the screen's).
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The world point at screen (x, y) and depth z: the inverse of WorldToScreenPoint.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // The ray from the near plane through screen point (x, y); its points project back onto (x, y).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0.0f)); }

  // GL matrices: the view (world to eye, z flipped so the eye looks down GL's -z) and the projection.
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  bool isMain_ = true;
};

}  // namespace engine
