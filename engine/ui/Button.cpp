/*
 * Raises onClick for a pointer click while the button is interactable, and registers that field.
 */
#include "engine/assets/Registry.h"
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

SALVO_COMPONENT(Button) {
  t.Base<Selectable>();
  t.Field("onClick", &Button::onClick);
}

}  // namespace engine
