/*
 * Turns the component's own transform toward an orientation given in Euler angles. The stored
 * angles are applied directly on a reset and converted to a quaternion for a run.
 */
#include "toolkit/ui/QuaternionRotationTween.h"

#include "engine/assets/Registry.h"
#include "engine/tween/Tweens.h"

namespace Brassworks::Tweens {

void QuaternionRotationTween::ResetValue(bool straight) {
  GetTransform().SetLocalEulerAngles(straight ? startRotation : endRotation);
}

void QuaternionRotationTween::SetValue(const engine::Vector3& value, bool isStart) {
  (isStart ? startRotation : endRotation) = value;
}

engine::TweenPtr QuaternionRotationTween::CreateTween(bool straight) {
  const engine::Vector3 degrees = straight ? endRotation : startRotation;
  // A quaternion keeps the final orientation and no count of turns. From 0, a goal of 270 degrees
  // about one axis is reached by turning 90 degrees the other way, and a goal of 360 gives no
  // visible turn.
  const engine::Quaternion goal = engine::math::Euler(degrees);
  return useLocalSpace ? engine::TweenPtr(engine::Tweens::LocalRotateQuaternion(GetTransform(), goal, duration))
                       : engine::TweenPtr(engine::Tweens::RotateQuaternion(GetTransform(), goal, duration));
}

SALVO_COMPONENT(QuaternionRotationTween) {
  t.Base<AbstractTween>();
  t.Field("useLocalSpace", &QuaternionRotationTween::useLocalSpace);
  t.Field("startRotation", &QuaternionRotationTween::startRotation);
  t.Field("endRotation", &QuaternionRotationTween::endRotation);
}

}  // namespace Brassworks::Tweens
