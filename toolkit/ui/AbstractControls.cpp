// The four control bases: find (or add) the control, subscribe while enabled.

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "toolkit/ui/AbstractButton.h"
#include "toolkit/ui/AbstractSlider.h"
#include "toolkit/ui/AbstractText.h"
#include "toolkit/ui/AbstractToggle.h"

namespace Brassworks::UserInterfaceManager {

namespace {
// Reuses the control already on the object and adds one only when the lookup gives null. The
// result is never null, which the OnEnable methods below count on when they use it without a
// check.
template <class C>
C* Required(engine::SceneObject& o) {
  if (C* c = o.GetComponent<C>()) return c;
  return &o.AddComponent<C>();
}
}  // namespace

void AbstractButton::OnCreate() { btn = Required<engine::Button>(GetSceneObject()); }
// The pair given here must be the same one OnDisable passes to RemoveListener, or the subscription
// would outlive the disable. The handler is virtual, so a click reaches the subclass's override.
void AbstractButton::OnEnable() { btn->onClick.AddListener(this, &AbstractButton::OnButtonClick); }
void AbstractButton::OnDisable() {
  // Unlike OnEnable, this tests the reference first, so an empty one makes disabling do nothing.
  if (btn) btn->onClick.RemoveListener(this, &AbstractButton::OnButtonClick);
}

// Text readouts subscribe to nothing, so creation is the only step they need.
void AbstractText::OnCreate() { text = Required<engine::Text>(GetSceneObject()); }

void AbstractSlider::OnCreate() { slider = Required<engine::Slider>(GetSceneObject()); }
void AbstractSlider::OnEnable() { slider->onValueChanged.AddListener(this, &AbstractSlider::OnValueChanged); }
void AbstractSlider::OnDisable() {
  if (slider) slider->onValueChanged.RemoveListener(this, &AbstractSlider::OnValueChanged);
}

void AbstractToggle::OnCreate() { toggle = Required<engine::Toggle>(GetSceneObject()); }
void AbstractToggle::OnEnable() { toggle->onValueChanged.AddListener(this, &AbstractToggle::OnValueChanged); }
void AbstractToggle::OnDisable() {
  if (toggle) toggle->onValueChanged.RemoveListener(this, &AbstractToggle::OnValueChanged);
}

SALVO_COMPONENT(AbstractButton) {}
SALVO_COMPONENT(AbstractText) {}
SALVO_COMPONENT(AbstractSlider) {}
SALVO_COMPONENT(AbstractToggle) {}

}  // namespace Brassworks::UserInterfaceManager
