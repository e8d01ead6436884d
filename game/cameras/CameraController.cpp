/*
 * Keeps one flag, _isZoom, and derives from it which camera object is active and how far shadows
 * reach. Creation and each toggle go through UpdateObjects, so cameras and shadows change
 * together.
 */
#include "game/cameras/CameraController.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "engine/render/RenderSystem.h"
#include "game/cameras/BulletCamera.h"

SALVO_COMPONENT(CameraController) {
  t.Field("_bulletCamera", &CameraController::_bulletCamera);
  t.Field("_mainCamera", &CameraController::_mainCamera).Required();
  t.Field("_zoomCamera", &CameraController::_zoomCamera).Required();
  t.Field("_shadowDistanceSettings", &CameraController::_shadowDistanceSettings).Required();
  t.Operation("SwitchZoom", &CameraController::SwitchZoom);
}

void CameraController::InstallBindings(engine::Injector& container) {
  container.BindInstance(*this);
  container.BindInstance<IAimView>(*this);  // what the trajectory preview and the crosshair ask
}

bool CameraController::IsAimMode() const {
  // The bullet camera is optional; without one, no shot counts as followed. It leaves the main
  // camera's object active while it follows, so the active flag alone would not be enough.
  const bool following = _bulletCamera && _bulletCamera->IsActive();
  return !following && _mainCamera->GetSceneObject().ActiveSelf();
}

void CameraController::OnCreate() {
  // Must be stored before the first switch to zoom, which moves the camera to it; otherwise the
  // zoom view would open at the world origin.
  _startZoomPosition = _zoomCamera->GetTransform().Position();
  UpdateObjects();
}

void CameraController::SwitchZoom() {
  _isZoom = !_isZoom;
  UpdateObjects();
}

void CameraController::UpdateObjects() {
  // Every entry into the zoom view starts from the same place.
  if (_isZoom) _zoomCamera->GetTransform().SetPosition(_startZoomPosition);
  _mainCamera->GetSceneObject().SetActive(!_isZoom);
  _zoomCamera->GetSceneObject().SetActive(_isZoom);
  ChangeShadows();
}

void CameraController::ChangeShadows() {
  engine::RenderPipeline::SetShadowDistance(_isZoom ? _shadowDistanceSettings->NearCameraShadowDistance()
                                                    : _shadowDistanceSettings->FarCameraShadowDistance());
}
