/*
 * Turns clicks into requests to the injected WindowsController. Buttons whose click replaces their
 * window switch themselves off first, and rely on the next OnEnable to be switched on again.
 */
#include "toolkit/ui/WindowButtons.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

namespace Brassworks::UserInterfaceManager {

void WindowButton::Inject(engine::Injector& in) { in.Into(controller); }

void WindowButton::OnEnable() {
  AbstractButton::OnEnable();
  btn->SetInteractable(true);
}

void OpenWindowButton::OnButtonClick() {
  // Only done when the current window is to close: otherwise that window stays active, OnEnable
  // would not run again, and the button would stay dead.
  if (closeCurrentWindow) btn->SetInteractable(false);
  controller->OpenWindow(window, closeCurrentWindow);
}

void OpenPreviousWindowButton::OnButtonClick() {
  btn->SetInteractable(false);
  controller->OpenPreviousWindow();
}

// The target is the window named in the field, which need not be the one holding the button.
void CloseWindowButton::OnButtonClick() { controller->CloseWindow(window); }

SALVO_COMPONENT(WindowButton) { t.Base<AbstractButton>(); }

SALVO_COMPONENT(OpenWindowButton) {
  t.Base<WindowButton>();
  t.Field("window", &OpenWindowButton::window).Required();
  t.Field("closeCurrentWindow", &OpenWindowButton::closeCurrentWindow);
}

SALVO_COMPONENT(OpenPreviousWindowButton) { t.Base<WindowButton>(); }

SALVO_COMPONENT(CloseWindowButton) {
  t.Base<WindowButton>();
  t.Field("window", &CloseWindowButton::window).Required();
}

}  // namespace Brassworks::UserInterfaceManager
