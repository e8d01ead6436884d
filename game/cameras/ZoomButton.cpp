/*
 * Loads both icons on creation, passes a press to the camera controller, then shows the icon that
 * fits the controller's new state.
 */
#include "game/cameras/ZoomButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "game/cameras/CameraController.h"
#include "toolkit/ui/Pictures.h"

SALVO_COMPONENT(ZoomButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("_icon", &ZoomButton::_icon);
  t.Field("_zoomInSprite", &ZoomButton::_zoomInSprite);
  t.Field("_zoomOutSprite", &ZoomButton::_zoomOutSprite);
}

void ZoomButton::Inject(engine::Injector& in) { in.Into(_cameraController); }

void ZoomButton::OnCreate() {
  AbstractButton::OnCreate();
  zoomIn_ = Brassworks::Pictures::Load(_zoomInSprite, *this);
  zoomOut_ = Brassworks::Pictures::Load(_zoomOutSprite, *this);
}

void ZoomButton::OnEnable() {
  AbstractButton::OnEnable();
  // The view may have been switched while the button was disabled, so the icon is chosen afresh.
  ShowState();
}

void ZoomButton::OnButtonClick() {
  _cameraController->SwitchZoom();
  ShowState();
}

void ZoomButton::ShowState() {
  // The icon is optional, and without a controller there is no state to show.
  if (!_icon || !_cameraController) return;
  _icon->SetSprite(_cameraController->IsZoom() ? zoomOut_ : zoomIn_);
}
