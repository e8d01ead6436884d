/*
 * Keeps a control's pressed and interactable flags and derives the target graphic's tint from
 * them. Handlers and setters end in UpdateTint, where the disabled tint wins over the pressed one.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool v) {
  interactable_ = v;
  if (!v) pressed_ = false;
  UpdateTint();
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic_.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) {
  // The graphic being replaced goes back to white first, or it would keep the tint of the last
  // state.
  if (Graphic* old = TargetGraphic()) old->SetTint(Color::White());
  targetGraphic_ = g;
  UpdateTint();
}

void Selectable::OnPointerPress(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateTint();
}

void Selectable::OnPointerRelease(const PointerEvent&) {
  pressed_ = false;
  UpdateTint();
}

void Selectable::OnDisable() {
  // Without this a control disabled during a press would still count as pressed when enabled
  // again.
  pressed_ = false;
  UpdateTint();
}

void Selectable::UpdateTint() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  if (!interactable_)
    g->SetTint(kDisabledTint);
  else if (pressed_)
    g->SetTint(kPressedTint);
  else
    g->SetTint(Color::White());
}

SALVO_COMPONENT(Selectable) {
  t.Field("interactable", &Selectable::interactable_);
  t.Field("targetGraphic", &Selectable::targetGraphic_);
  t.Operation("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace engine
