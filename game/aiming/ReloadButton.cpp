#include "game/aiming/ReloadButton.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

namespace Korvane {

void ReloadButton::Inject(engine::Injector& in) { in.Into(_cannon); }

void ReloadButton::OnFirstFrame() {
  _interactable = true;
  _cannon->onShoot.Add(this, &ReloadButton::OnShoot);
}

void ReloadButton::OnDestroy() {
  if (Cannon* c = _cannon.Get()) c->onShoot.Remove(this, &ReloadButton::OnShoot);
}

void ReloadButton::OnPointerPress(const engine::PointerEvent&) { OnTouch(); }

void ReloadButton::OnTouch() {
  if (!_interactable) return;
  _cannon->Reload();
  _interactable = false;
}

SALVO_COMPONENT(ReloadButton) { t.Operation("OnTouch", &ReloadButton::OnTouch); }

}  // namespace Korvane
