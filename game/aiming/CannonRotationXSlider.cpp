/*
 * Subscribes to the sibling slider on the first frame and forwards its changes to the cannon's
 * SetAngleX.
 */
#include "engine/assets/Registry.h"
#include "game/aiming/CannonRotationXSlider.h"

void CannonRotationXSlider::OnFirstFrame() {
  // The slider's starting value is not pushed to the cannon here; without a slider nothing is
  // wired.
  if (auto* slider = GetSceneObject().GetComponent<engine::Slider>())
    slider->onValueChanged.AddListener(this, &CannonRotationXSlider::OnValueChanged);
}

void CannonRotationXSlider::OnValueChanged(float value) {
  if (Cannon* c = _cannon.Get()) c->SetAngleX(value);
}

SALVO_COMPONENT(CannonRotationXSlider) { t.Field("_cannon", &CannonRotationXSlider::_cannon).Required(); }
