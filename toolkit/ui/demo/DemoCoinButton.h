#pragma once
// The demo's coin button: a positive amount is a reward; a negative one is a price, paid only
// when the balance covers it, else the coin label is told that the player cannot afford it.

#include "toolkit/ui/AbstractButton.h"

namespace Brassworks::Demo {

class DemoCoinButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(DemoCoinButton);

 public:
  void OnButtonClick() override;

 private:
  int _amount = 10;
};

}  // namespace Brassworks::Demo
