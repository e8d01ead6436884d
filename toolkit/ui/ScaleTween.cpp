/*
 * Scales the component's own transform between two stored values.
 */
#include "toolkit/ui/ScaleTween.h"

#include "engine/assets/Registry.h"
#include "engine/tween/Tweens.h"

namespace Brassworks::Tweens {

void ScaleTween::ResetValue(bool straight) { GetTransform().SetLocalScale(straight ? startScale : endScale); }

void ScaleTween::SetValue(const engine::Vector3& value, bool isStart) { (isStart ? startScale : endScale) = value; }

// Starts toward the end opposite to the one ResetValue sets: with scales 1 and 2, a straight run
// goes to 2 and a reverse run to 1.
engine::TweenPtr ScaleTween::CreateTween(bool straight) {
  return engine::Tweens::Scale(GetTransform(), straight ? endScale : startScale, duration);
}

SALVO_COMPONENT(ScaleTween) {
  t.Base<AbstractTween>();
  t.Field("startScale", &ScaleTween::startScale);
  t.Field("endScale", &ScaleTween::endScale);
}

}  // namespace Brassworks::Tweens
