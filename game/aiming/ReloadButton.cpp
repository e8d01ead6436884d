/*
 * Spends one flag per reload: OnTouch clears it and the cannon's onShoot sets it again. A pointer
 * press and the registered "OnTouch" operation share that one path.
 */
#include "game/aiming/ReloadButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

namespace Korvane {

void ReloadButton::Inject(engine::Injector& in) {
  in.Into(_cannon);
  _audioManager = in.TryGet<AudioManager>();
}

void ReloadButton::OnFirstFrame() {
  _interactable = true;
  _buttonAnimator = GetSceneObject().GetComponent<engine::Animator>();
  // The cannon is used unchecked here, so injection must have filled it before the first frame.
  _cannon->onShoot.Add(this, &ReloadButton::OnShoot);
}

void ReloadButton::OnDestroy() {
  if (Cannon* c = _cannon.Get()) c->onShoot.Remove(this, &ReloadButton::OnShoot);
}

void ReloadButton::OnPointerPress(const engine::PointerEvent&) { OnTouch(); }

void ReloadButton::OnTouch() {
  // Touches between a push and the next shot end here, with no reload, animation or sound.
  if (!_interactable) return;
  _cannon->Reload();
  _interactable = false;
  if (engine::Animator* a = _buttonAnimator.Get()) a->Play(BUTTON_KEY);
  if (AudioManager* audio = _audioManager.Get()) audio->PlayOneShot(_sound.Clip.Shared(), _sound.Volume);
}

SALVO_COMPONENT(ReloadButton) {
  t.Field("_sound", &ReloadButton::_sound);
  t.Operation("OnTouch", &ReloadButton::OnTouch);
}

}  // namespace Korvane
