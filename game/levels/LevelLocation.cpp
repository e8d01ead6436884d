#include "game/levels/LevelLocation.h"

#include "engine/assets/Registry.h"

SALVO_COMPONENT(LevelLocation) {
  t.Field("_humansParent", &LevelLocation::_humansParent).Required();
  t.Field("_mechanismsParent", &LevelLocation::_mechanismsParent).Required();
}

void LevelLocation::OnCreate() {
  if (_humansParent)
    for (BaseDamagable* target : _humansParent->GetComponentsInChildren<BaseDamagable>()) {
      if (!target->IsAlive()) continue;  // placed dead: it can never die, so it is not waited for
      target->onDied.Add(this, &LevelLocation::OnHumanDied);
      ++_humanTargetsCount;
    }
  if (_mechanismsParent)
    for (BaseDamagable* target : _mechanismsParent->GetComponentsInChildren<BaseDamagable>()) {
      if (!target->IsAlive()) continue;
      target->onDied.Add(this, &LevelLocation::OnMechanismDied);
      ++_mechanismTargetsCount;
    }
  onTargetsCountChange.Raise();
}

int LevelLocation::GetEnemiesCount(TargetEnemyType type) const {
  switch (type) {
    case TargetEnemyType::Human: return _humanTargetsCount;
    case TargetEnemyType::Mechanism: return _mechanismTargetsCount;
  }
  return 0;
}

void LevelLocation::OnHumanDied(BaseDamagable& target) {
  target.onDied.Remove(this, &LevelLocation::OnHumanDied);
  --_humanTargetsCount;
  CountChanged();
}

void LevelLocation::OnMechanismDied(BaseDamagable& target) {
  target.onDied.Remove(this, &LevelLocation::OnMechanismDied);
  --_mechanismTargetsCount;
  CountChanged();
}

void LevelLocation::CountChanged() {
  onTargetsCountChange.Raise();
  if (_humanTargetsCount == 0 && _mechanismTargetsCount == 0) onAllTargetsDied.Raise();
}
