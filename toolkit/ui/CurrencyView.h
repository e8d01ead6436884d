#pragma once
// A text label that shows one currency balance. It redraws whenever it is enabled and on every
// change of its currency (playing its tween, when it has one), and flashes red for one tween
// duration when told that the balance is too low.

#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "persistence/CurrencyType.h"
#include "toolkit/ui/AbstractText.h"
#include "toolkit/ui/AbstractTween.h"
#include "toolkit/ui/Unshared.h"

#include <string>

class CurrencyView : public Brassworks::UserInterfaceManager::AbstractText {
  SALVO_REFLECT(CurrencyView);

 public:
  bool IsFlashing() const { return _warningRoutine->IsRunning(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueChange(CurrencyType type);
  void OnNotEnoughMoney(CurrencyType type);
  void Redraw();
  engine::Routine Flash();

  engine::Ref<Brassworks::Tweens::AbstractTween> _tween;
  engine::Ref<engine::RectTransform> _parent;
  CurrencyType _type = CurrencyType::Coins;
  std::string _str = "{0}";
  engine::Color _defaultColor = engine::Color::White();
  Brassworks::Unshared<engine::RoutineHandle> _warningRoutine;
};
