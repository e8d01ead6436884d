#pragma once
// The fire button: a 3D object that fires the cannon when its collider is touched, once per
// load, and in the tutorial only after the turning wheel's step; it completes the tutorial's
// last step. The fire key goes through it too (OnFireKey).

#include "engine/assets/Reflect.h"
#include "game/aiming/PressButton.h"
#include "persistence/TutorialStepType.h"

class ShootButton : public PressButton {
  SALVO_REFLECT(ShootButton);

 public:
  static constexpr TutorialStepType TUTORIAL_TYPE = TutorialStepType::PushButton;

  bool IsInteractable() const { return _isInteractable; }
  void OnTouch() override;
  // The fire key: acts only where a touch on the button would be taken (engine::KeysReach) and
  // keeps the tutorial's order as a touch does, completing the fire step; unlike a touch it
  // fires while the cannon reloads and leaves the button's state, click and press alone.
  void OnFireKey();

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnCannonLoaded() { _isInteractable = true; }
  // In the tutorial the button waits for the turning wheel's step.
  static bool TutorialAllowsFiring();

  bool _isInteractable = false;
};
