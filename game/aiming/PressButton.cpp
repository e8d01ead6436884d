#include "game/aiming/PressButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

void PressButton::Inject(engine::Injector& in) {
  in.Into(_cannon);
  _audioManager = in.TryGet<AudioManager>();
}

void PressButton::OnFirstFrame() { _buttonAnimator = GetSceneObject().GetComponent<engine::Animator>(); }

void PressButton::OnPointerPress(const engine::PointerEvent&) { OnTouch(); }

void PressButton::PlayPress() {
  if (engine::Animator* a = _buttonAnimator.Get()) a->Play(BUTTON_KEY);
  if (AudioManager* audio = _audioManager.Get()) audio->PlayOneShot(_sound.Clip.Shared(), _sound.Volume);
}

SALVO_COMPONENT(PressButton) {
  t.Field("_sound", &PressButton::_sound);
  t.Operation("OnTouch", &PressButton::OnTouch);
}
