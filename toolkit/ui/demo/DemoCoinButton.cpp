/*
 * Each click applies the configured amount to the coin balance through Currency.
 */
#include "toolkit/ui/demo/DemoCoinButton.h"

#include "engine/assets/Registry.h"
#include "persistence/Currency.h"

namespace Brassworks::Demo {

void DemoCoinButton::OnButtonClick() {
  // Zero takes the reward path. With -30, a balance of 20 is refused (-10), while 30 is paid (0)
  // by passing a positive 30.
  if (_amount >= 0) {
    Currency::IncreaseValue(CurrencyType::Coins, _amount);
  } else if (Currency::GetValue(CurrencyType::Coins) + _amount < 0) {
    Currency::NotEnoughCurrency(CurrencyType::Coins);
  } else {
    Currency::DecreaseValue(CurrencyType::Coins, -_amount);
  }
}

SALVO_COMPONENT(DemoCoinButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("_amount", &DemoCoinButton::_amount);
}

}  // namespace Brassworks::Demo
