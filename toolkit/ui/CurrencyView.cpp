#include "toolkit/ui/CurrencyView.h"

#include "engine/assets/Registry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "persistence/Currency.h"
#include "toolkit/services/CompositeFormat.h"

void CurrencyView::OnCreate() {
  AbstractText::OnCreate();
  _defaultColor = text->GetColor();
}

void CurrencyView::OnEnable() {
  text->SetColor(_defaultColor);
  Redraw();
  Currency::onValueChange.Add(this, &CurrencyView::OnValueChange);
  Currency::onNotEnoughCurrency.Add(this, &CurrencyView::OnNotEnoughMoney);
}

void CurrencyView::OnDisable() {
  Currency::onValueChange.Remove(this, &CurrencyView::OnValueChange);
  Currency::onNotEnoughCurrency.Remove(this, &CurrencyView::OnNotEnoughMoney);
}

void CurrencyView::Redraw() {
  text->SetText(Brassworks::Utilities::FormatComposite(_str, Currency::GetValue(_type)));
  if (_parent) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*_parent);
}

void CurrencyView::OnValueChange(CurrencyType type) {
  if (type != _type) return;
  if (_tween) _tween->Execute(true);
  Redraw();
}

void CurrencyView::OnNotEnoughMoney(CurrencyType type) {
  if (type != _type || !_tween) return;
  _warningRoutine->Stop();
  _warningRoutine = StartRoutine(Flash());
}

engine::Routine CurrencyView::Flash() {
  _tween->Execute(true);
  text->SetColor(engine::Color(1, 0, 0, 1));
  co_await engine::WaitRealSeconds(_tween->Duration());
  text->SetColor(_defaultColor);
  *_warningRoutine = {};
}

SALVO_COMPONENT(CurrencyView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_tween", &CurrencyView::_tween);
  t.Field("_parent", &CurrencyView::_parent);
  t.Field("_type", &CurrencyView::_type);
  t.Field("_str", &CurrencyView::_str);
}
