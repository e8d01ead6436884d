#pragma once
// A 3D button of the cannon: a model with a collider that a touch presses. A press that the button
// takes plays the model's "Push" state (when it has an animator) and its click through the scene's
// sound player (when the scene has one). The fire button and the reload button differ only in when
// they take a press and what it does (`OnTouch`).

#include "engine/anim/Animator.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/ui/PointerHandlers.h"
#include "game/aiming/Cannon.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"

class PressButton : public engine::Component, public engine::Injectable, public engine::PointerPressHandler {
  SALVO_REFLECT(PressButton);

 public:
  static constexpr const char* BUTTON_KEY = "Push";

  PressButton() = default;
  PressButton(const PressButton&) = default;

  // What a touch on the button's collider does.
  virtual void OnTouch() = 0;
  void SetSound(AudioClipVolumePair sound) { _sound = std::move(sound); }

  void Inject(engine::Injector& in) override;
  void OnPointerPress(const engine::PointerEvent& e) override;

 protected:
  void OnFirstFrame() override;
  // The model goes down and clicks.
  void PlayPress();

  engine::Ref<Cannon> _cannon;

 private:
  AudioClipVolumePair _sound;
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<engine::Animator> _buttonAnimator;
};
