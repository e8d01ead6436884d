/*
 * Tweens a layout rectangle's anchored position between two stored ends. ResetValue places it at
 * one end, and CreateTween builds the run toward the other. Both find the rectangle through one
 * helper, which throws when the target has none.
 */
#include "toolkit/ui/MoveAnchoredTween.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace Brassworks::Tweens {

namespace {
engine::RectTransform& RectOf(engine::Transform& t) {
  auto* rect = t.GetSceneObject().GetComponent<engine::RectTransform>();
  if (!rect) throw engine::Error("MoveAnchoredTween: '" + t.GetSceneObject().Path() + "' has no RectTransform");
  return *rect;
}
}  // namespace

// A straight run begins at startPosition, so a straight reset goes there; a reverse reset goes to
// endPosition.
void MoveAnchoredTween::ResetValue(bool straight) {
  RectOf(Target()).SetAnchoredPosition(straight ? startPosition : endPosition);
}

void MoveAnchoredTween::SetValue(const engine::Vector2& value, bool isStart) {
  (isStart ? startPosition : endPosition) = value;
}

engine::TweenPtr MoveAnchoredTween::CreateTween(bool straight) {
  // Looked up once, before the tween exists. The lambdas keep this raw pointer, so the rectangle
  // must stay alive as long as the tween can run.
  engine::RectTransform* rect = &RectOf(Target());
  return engine::Tweens::To<engine::Vector2>([rect] { return rect->AnchoredPosition(); },
                                             [rect](const engine::Vector2& v) { rect->SetAnchoredPosition(v); },
                                             straight ? endPosition : startPosition, duration, rect);
}

SALVO_COMPONENT(MoveAnchoredTween) {
  t.Base<AbstractTween>();
  t.Field("startPosition", &MoveAnchoredTween::startPosition);
  t.Field("endPosition", &MoveAnchoredTween::endPosition);
}

}  // namespace Brassworks::Tweens
