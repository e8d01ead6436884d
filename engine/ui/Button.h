#pragma once
// A button: a click (press and release over it) raises `onClick` while it is interactable.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public PointerClickHandler {
 public:
  Button() = default;
  Button(const Button&) = default;

  void OnPointerClick(const PointerEvent& e) override;

  Event<> onClick;
};

}  // namespace engine
