/*
 * Turns the component's own transform between two sets of local Euler angles, with resets and runs
 * using opposite ends.
 */
#include "toolkit/ui/RotationTween.h"

#include "engine/assets/Registry.h"
#include "engine/tween/Tweens.h"

namespace Brassworks::Tweens {

void RotationTween::ResetValue(bool straight) {
  GetTransform().SetLocalEulerAngles(straight ? startRotation : endRotation);
}

void RotationTween::SetValue(const engine::Vector3& value, bool isStart) {
  (isStart ? startRotation : endRotation) = value;
}

engine::TweenPtr RotationTween::CreateTween(bool straight) {
  // The goal stays in degrees, so 720 reaches the tween as a different value from 0; rotateMode is
  // passed along to govern how the angles are travelled.
  return engine::Tweens::LocalRotate(GetTransform(), straight ? endRotation : startRotation, duration, rotateMode);
}

SALVO_COMPONENT(RotationTween) {
  t.Base<AbstractTween>();
  t.Field("rotateMode", &RotationTween::rotateMode);
  t.Field("startRotation", &RotationTween::startRotation);
  t.Field("endRotation", &RotationTween::endRotation);
}

}  // namespace Brassworks::Tweens
