#include "game/aiming/ReloadButton.h"

#include "engine/assets/Registry.h"

namespace Korvane {

void ReloadButton::OnFirstFrame() {
  PressButton::OnFirstFrame();
  _interactable = true;
  _cannon->onShoot.Add(this, &ReloadButton::OnShoot);
}

void ReloadButton::OnDestroy() {
  if (Cannon* c = _cannon.Get()) c->onShoot.Remove(this, &ReloadButton::OnShoot);
}

void ReloadButton::OnTouch() {
  if (!_interactable) return;
  _cannon->Reload();
  _interactable = false;
  PlayPress();
}

SALVO_COMPONENT(ReloadButton) { t.Base<PressButton>(); }

}  // namespace Korvane
