#pragma once
// A 3D button that starts one extra reload routine of the cannon when its collider is touched;
// usable once at the level's start and again after each shot.

#include "engine/assets/Reflect.h"
#include "game/aiming/PressButton.h"

namespace Korvane {

class ReloadButton : public PressButton {
  SALVO_REFLECT(ReloadButton);

 public:
  bool IsInteractable() const { return _interactable; }
  void OnTouch() override;

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnShoot(Projectile*) { _interactable = true; }

  bool _interactable = false;
};

}  // namespace Korvane
