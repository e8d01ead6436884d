/*
 * Keeps an on/off state and the enabled flag of its check graphic in step. A click on an
 * interactable toggle goes through SetIsOn, which ignores an unchanged value.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/Registry.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  // Raised last, so listeners find the state and the graphic already updated.
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::SetCheckGraphic(Graphic* g) {
  graphic_ = g;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

SALVO_COMPONENT(Toggle) {
  t.Base<Selectable>();
  t.Field("isOn", &Toggle::isOn_);
  t.Field("graphic", &Toggle::graphic_);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Operation("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
