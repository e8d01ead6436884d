/*
 * Moves the target between two stored positions, in local or world space. ResetValue sets one end
 * directly, while CreateTween starts a run toward the opposite end.
 */
#include "toolkit/ui/MoveTween.h"

#include "engine/assets/Registry.h"
#include "engine/tween/Tweens.h"

namespace Brassworks::Tweens {

void MoveTween::ResetValue(bool straight) {
  const engine::Vector3& v = straight ? startPosition : endPosition;
  if (useLocalSpace)
    Target().SetLocalPosition(v);
  else
    Target().SetPosition(v);
}

void MoveTween::SetValue(const engine::Vector3& value, bool isStart) {
  (isStart ? startPosition : endPosition) = value;
}

engine::TweenPtr MoveTween::CreateTween(bool straight) {
  // With ends at x = 0 and x = 5, a straight run heads for 5 and a reverse run for 0. No start
  // value is passed on, so ResetValue is what places the target at the other end.
  const engine::Vector3& goal = straight ? endPosition : startPosition;
  return useLocalSpace ? engine::TweenPtr(engine::Tweens::LocalMove(Target(), goal, duration))
                       : engine::TweenPtr(engine::Tweens::Move(Target(), goal, duration));
}

SALVO_COMPONENT(MoveTween) {
  t.Base<AbstractTween>();
  t.Field("useLocalSpace", &MoveTween::useLocalSpace);
  t.Field("startPosition", &MoveTween::startPosition);
  t.Field("endPosition", &MoveTween::endPosition);
}

}  // namespace Brassworks::Tweens
