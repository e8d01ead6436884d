#pragma once
// A button: a click (press and release over it) raises `onClick` while it is interactable.

#include "engine/assets/EventList.h"
#include "engine/assets/Reflect.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public PointerClickHandler {
 public:
  SALVO_REFLECT(Button);

  Button() = default;
  Button(const Button&) = default;

  void OnPointerClick(const PointerEvent& e) override;

  EventList<> onClick;
};

}  // namespace engine
