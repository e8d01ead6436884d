#pragma once
// The level's targets and their count: on creation it counts the targets under the two roots
// (people and machines; only those active then), listens to each one's death and announces
// every change of the counts and the moment the last target has died. One per level scene,
// bound in the scene's injection container (LevelLocationInstaller).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/TargetEnemyType.h"

class LevelLocation : public engine::Component {
  SALVO_REFLECT(LevelLocation);

 public:
  // After the counts are first taken, and after every death.
  engine::Event<> onTargetsCountChange;
  // Once, when the last counted target has died.
  engine::Event<> onAllTargetsDied;

  // Living targets of the group (0 for a value outside the enumeration).
  int GetEnemiesCount(TargetEnemyType type) const;
  // People and machines still alive.
  int GetEnemiesCount() const { return _humanTargetsCount + _mechanismTargetsCount; }

  // Editor data set from code (tests, tools).
  void SetHumansParent(engine::Transform* t) { _humansParent = t; }
  void SetMechanismsParent(engine::Transform* t) { _mechanismsParent = t; }

 protected:
  void OnCreate() override;

 private:
  void OnHumanDied(BaseDamagable& target);
  void OnMechanismDied(BaseDamagable& target);
  void CountChanged();

  engine::Ref<engine::Transform> _humansParent;
  engine::Ref<engine::Transform> _mechanismsParent;
  int _humanTargetsCount = 0;
  int _mechanismTargetsCount = 0;
};
