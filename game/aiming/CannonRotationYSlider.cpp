/*
 * Subscribes to the sibling slider on the first frame and forwards its changes to the cannon's
 * SetAngleY.
 */
#include "engine/assets/Registry.h"
#include "game/aiming/CannonRotationYSlider.h"

void CannonRotationYSlider::OnFirstFrame() {
  if (auto* slider = GetSceneObject().GetComponent<engine::Slider>())
    slider->onValueChanged.AddListener(this, &CannonRotationYSlider::OnValueChanged);
}

void CannonRotationYSlider::OnValueChanged(float value) {
  // While the reference is empty the value is dropped, not kept for later.
  if (Cannon* c = _cannon.Get()) c->SetAngleY(value);
}

SALVO_COMPONENT(CannonRotationYSlider) { t.Field("_cannon", &CannonRotationYSlider::_cannon).Required(); }
