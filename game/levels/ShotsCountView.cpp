#include "game/levels/ShotsCountView.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/CompositeFormat.h"

SALVO_COMPONENT(ShotsCountView) {
  t.Base<Brassworks::UserInterfaceManager::AbstractText>();
  t.Field("_panel", &ShotsCountView::_panel);
}

void ShotsCountView::Inject(engine::Injector& in) { stars_ = in.TryGet<LevelStars>(); }

void ShotsCountView::OnCreate() {
  AbstractText::OnCreate();
  if (!stars_) (_panel ? _panel->GetSceneObject() : GetSceneObject()).SetActive(false);
}

void ShotsCountView::OnEnable() {
  if (!stars_) return;
  UpdateView();
  stars_->onShotsChanged.Add(this, &ShotsCountView::UpdateView);
}

void ShotsCountView::OnDisable() {
  if (stars_) stars_->onShotsChanged.Remove(this, &ShotsCountView::UpdateView);
}

void ShotsCountView::UpdateView() {
  text->SetText(Brassworks::Utilities::FormatComposite("{0}", stars_->ShotsFired()));
}
