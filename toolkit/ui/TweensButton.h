#pragma once
// A button that switches objects on and off and plays a group of tweens in one direction.

#include "toolkit/ui/AbstractButton.h"
#include "toolkit/ui/AbstractTween.h"

#include <vector>

namespace Brassworks::Tweens {

class TweensButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(TweensButton);

 public:
  void OnButtonClick() override;

  bool straight = false;
  std::vector<engine::Ref<engine::SceneObject>> enableObjects;
  std::vector<engine::Ref<engine::SceneObject>> disableObjects;
  std::vector<engine::Ref<AbstractTween>> tweens;
};

}  // namespace Brassworks::Tweens
