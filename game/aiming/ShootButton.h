#pragma once
// The fire button: a 3D object that fires the cannon when its collider is touched, once per
// load, and in the tutorial only after the turning wheel's step; it completes the tutorial's
// last step. The fire key goes through it too (OnFireKey).

#include "engine/anim/Animator.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/ui/PointerHandlers.h"
#include "game/aiming/Cannon.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"
#include "persistence/TutorialStepType.h"

class ShootButton : public engine::Component, public engine::Injectable, public engine::PointerPressHandler {
  SALVO_REFLECT(ShootButton);

 public:
  static constexpr const char* BUTTON_KEY = "Push";
  static constexpr TutorialStepType TUTORIAL_TYPE = TutorialStepType::PushButton;

  ShootButton() = default;
  ShootButton(const ShootButton&) = default;

  bool IsInteractable() const { return _isInteractable; }
  // What a touch on the button's collider does.
  void OnTouch();
  // The fire key: acts only where a touch on the button would be taken (engine::KeysReach) and
  // keeps the tutorial's order as a touch does, completing the fire step; unlike a touch it
  // fires while the cannon reloads and leaves the button's state, click and press alone.
  void OnFireKey();
  void SetSound(AudioClipVolumePair sound) { _sound = std::move(sound); }

  void Inject(engine::Injector& in) override;
  void OnPointerPress(const engine::PointerEvent& e) override;

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnCannonLoaded() { _isInteractable = true; }
  // In the tutorial the button waits for the turning wheel's step.
  static bool TutorialAllowsFiring();

  engine::Ref<Cannon> _cannon;
  // The push's click, through the scene's sound player (when the scene has one).
  AudioClipVolumePair _sound;
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<engine::Animator> _buttonAnimator;
  bool _isInteractable = false;
};
