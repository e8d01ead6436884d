#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  onClick.Raise();
}

}  // namespace engine
