#pragma once
// The level interface's shot counter: the shots fired in this level, shown when enabled and
// after every shot. In a scene that keeps no score (no LevelStars) it hides `_panel` (its own
// object when unset).

#include "engine/assets/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injectable.h"
#include "game/levels/LevelStars.h"
#include "toolkit/ui/AbstractText.h"

class ShotsCountView : public Brassworks::UserInterfaceManager::AbstractText, public engine::Injectable {
  SALVO_REFLECT(ShotsCountView);

 public:
  void Inject(engine::Injector& in) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateView();

  engine::Ref<engine::Transform> _panel;
  engine::Ref<LevelStars> stars_;
};
