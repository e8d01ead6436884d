#pragma once
// A label with the number of living targets of one group; it shows the count when enabled and
// after every change the level location announces.

#include "engine/inject/Injectable.h"
#include "game/levels/LevelLocation.h"
#include "game/combat/TargetEnemyType.h"
#include "toolkit/ui/AbstractText.h"

class TargetsCountView : public Brassworks::UserInterfaceManager::AbstractText, public engine::Injectable {
  SALVO_REFLECT(TargetsCountView);

 public:
  void Inject(engine::Injector& in) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateView();

  TargetEnemyType _type = TargetEnemyType::Human;
  engine::Ref<LevelLocation> _location;
};
