#include "game/levels/TargetsCountView.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/CompositeFormat.h"

SALVO_COMPONENT(TargetsCountView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_type", &TargetsCountView::_type);
}

void TargetsCountView::Inject(engine::Injector& in) { in.Into(_location); }

void TargetsCountView::OnEnable() {
  UpdateView();
  _location->onTargetsCountChange.Add(this, &TargetsCountView::UpdateView);
}

void TargetsCountView::OnDisable() {
  if (_location) _location->onTargetsCountChange.Remove(this, &TargetsCountView::UpdateView);
}

void TargetsCountView::UpdateView() {
  text->SetText(Brassworks::Utilities::FormatComposite("{0}", _location->GetEnemiesCount(_type)));
}
