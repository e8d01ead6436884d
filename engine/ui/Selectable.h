#pragma once
// Base of the controls (buttons, sliders, toggles): the interactable flag and the tint that
// shows the control's state on its target graphic (the graphic on its own object unless set).
// A control that is not interactable still takes presses (nothing behind it gets them) but
// does not react.

#include "engine/assets/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {


class Selectable : public Component, public PointerPressHandler, public PointerReleaseHandler {
 public:
  SALVO_REFLECT(Selectable);

  Selectable() = default;
  Selectable(const Selectable&) = default;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }
  bool IsPressed() const { return pressed_; }

  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g);

  void OnPointerPress(const PointerEvent& e) override;
  void OnPointerRelease(const PointerEvent& e) override;

  void OnEnable() override { UpdateTint(); }
  void OnDisable() override;

  static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

 protected:
  void UpdateTint();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  Ref<Graphic> targetGraphic_;
};

}  // namespace engine
