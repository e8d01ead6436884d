#include "game/cameras/ZoomButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "game/cameras/CameraController.h"

SALVO_COMPONENT(ZoomButton) { t.Base<Brassworks::UserInterfaceManager::AbstractButton>(); }

void ZoomButton::Inject(engine::Injector& in) { in.Into(_cameraController); }

void ZoomButton::OnButtonClick() { _cameraController->SwitchZoom(); }
