#pragma once
// A toggle: each click flips its state; `onValueChanged` reports every change with the new
// state. Its check graphic (optional) is shown while it is on.

#include "engine/assets/EventList.h"
#include "engine/assets/Reflect.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable, public PointerClickHandler {
 public:
  SALVO_REFLECT(Toggle);

  Toggle() = default;
  Toggle(const Toggle&) = default;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Graphic* CheckGraphic() const { return graphic_.Get(); }
  void SetCheckGraphic(Graphic* g);

  void OnPointerClick(const PointerEvent& e) override;
  void OnCreate() override { UpdateGraphic(); }

  EventList<bool> onValueChanged;

 private:
  void UpdateGraphic();

  bool isOn_ = true;
  Ref<Graphic> graphic_;
};

}  // namespace engine
