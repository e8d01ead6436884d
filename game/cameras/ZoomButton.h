#pragma once
// The button that toggles the zoom view. With an icon image set, the icon shows where a press
// goes: `_zoomInSprite` in the aiming view, `_zoomOutSprite` in the zoom view.

#include "engine/assets/Reflect.h"
#include "engine/inject/Injectable.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "toolkit/ui/AbstractButton.h"

#include <string>

class CameraController;

class ZoomButton : public Brassworks::UserInterfaceManager::AbstractButton, public engine::Injectable {
  SALVO_REFLECT(ZoomButton);

 public:
  void OnButtonClick() override;
  void Inject(engine::Injector& in) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void ShowState();

  engine::Ref<CameraController> _cameraController;
  engine::Ref<engine::Image> _icon;
  std::string _zoomInSprite;  // picture paths under the content folder
  std::string _zoomOutSprite;
  engine::Sprite zoomIn_, zoomOut_;
};
