#pragma once
// The button that toggles the zoom view.

#include "engine/assets/Reflect.h"
#include "engine/inject/Injectable.h"
#include "toolkit/ui/AbstractButton.h"

class CameraController;

class ZoomButton : public Brassworks::UserInterfaceManager::AbstractButton, public engine::Injectable {
  SALVO_REFLECT(ZoomButton);

 public:
  void OnButtonClick() override;
  void Inject(engine::Injector& in) override;

 private:
  engine::Ref<CameraController> _cameraController;
};
