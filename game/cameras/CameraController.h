#pragma once
// The level's view switch: the aiming view (main virtual camera) or the zoom view (zoom
// virtual camera), each with its own shadow distance. Which virtual camera is live follows
// the active flags of their objects; the bullet camera (BulletCamera) takes over above both
// while it follows a final shot. One per level scene; it binds itself in the scene's container.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Installer.h"
#include "engine/math/Math.h"
#include "engine/render/VirtualCamera.h"
#include "game/aiming/IAimView.h"
#include "game/cameras/ShadowDistanceSettings.h"

class BulletCamera;

class CameraController : public engine::Component, public engine::Installer, public IAimView {
  SALVO_REFLECT(CameraController);

 public:
  // True when no final shot is followed and the aiming view is the chosen one.
  bool IsAimMode() const override;
  // The zoom camera's transform (moved by drags).
  engine::Transform& ZoomCamera() const { return _zoomCamera->GetTransform(); }
  // Toggles between the aiming and the zoom view.
  void SwitchZoom();
  bool IsZoom() const { return _isZoom; }
  engine::Vector3 StartZoomPosition() const { return _startZoomPosition; }

  void InstallBindings(engine::Injector& container) override;

 protected:
  void OnCreate() override;

 private:
  void UpdateObjects();
  void ChangeShadows();

  engine::Ref<BulletCamera> _bulletCamera;
  engine::Ref<engine::VirtualCamera> _mainCamera;
  engine::Ref<engine::VirtualCamera> _zoomCamera;
  engine::AssetRef<ShadowDistanceSettings> _shadowDistanceSettings;
  engine::Vector3 _startZoomPosition{0.0f};
  bool _isZoom = false;
};
