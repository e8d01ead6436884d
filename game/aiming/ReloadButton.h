#pragma once
// A 3D button that starts one extra reload routine of the cannon when its collider is touched;
// usable once at the level's start and again after each shot.

#include "engine/assets/Reflect.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/ui/PointerHandlers.h"
#include "game/aiming/Cannon.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"

namespace Korvane {

class ReloadButton : public engine::Component, public engine::Injectable, public engine::PointerPressHandler {
  SALVO_REFLECT(ReloadButton);

 public:
  ReloadButton() = default;
  ReloadButton(const ReloadButton&) = default;

  static constexpr const char* BUTTON_KEY = "Push";

  bool IsInteractable() const { return _interactable; }
  void OnTouch();
  void SetSound(AudioClipVolumePair sound) { _sound = std::move(sound); }

  void Inject(engine::Injector& in) override;
  void OnPointerPress(const engine::PointerEvent& e) override;

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnShoot(Projectile*) { _interactable = true; }

  engine::Ref<Cannon> _cannon;
  // The push's click, through the scene's sound player (when the scene has one).
  AudioClipVolumePair _sound;
  engine::Ref<AudioManager> _audioManager;
  // The model's press animation (its "Push" state), when the button has an animator.
  engine::Ref<engine::Animator> _buttonAnimator;
  bool _interactable = false;
};

}  // namespace Korvane
