/*
 * Fades an image or a text label through the colour interface they share. Creation stores the
 * component found, and both the jump to a start alpha and the package tween reach it through
 * Graphic. When neither was found, the jump does nothing and no tween is made.
 */
#include "toolkit/ui/AlphaTween.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Brassworks::Tweens {

// The base OnCreate is not called, so overrideValueOnStart has no effect for this tween.
void AlphaTween::OnCreate() {
  engine::SceneObject& o = Target().GetSceneObject();
  if (auto* image = o.GetComponent<engine::Image>())
    graphic_ = image;
  else if (auto* label = o.GetComponent<engine::Text>())
    graphic_ = label;
}

// The reference is held as a component, so the colour interface is reached by a cast, which gives
// null for an empty reference.
engine::Colored* AlphaTween::Graphic() const { return dynamic_cast<engine::Colored*>(graphic_.Get()); }

void AlphaTween::ResetValue(bool straight) {
  if (engine::Colored* g = Graphic()) {
    engine::Color c = g->GetColor();
    c.a = straight ? startAlpha : endAlpha;
    g->SetColor(c);
  }
}

void AlphaTween::SetValue(const float& value, bool isStart) { (isStart ? startAlpha : endAlpha) = value; }

engine::TweenPtr AlphaTween::CreateTween(bool straight) {
  engine::Colored* g = Graphic();
  if (!g) return nullptr;  // nothing to fade: the run never completes
  // The goal is the opposite end from the one ResetValue sets: with alphas 0 and 1, a straight run
  // jumps to 0 and fades to 1, a reverse run jumps to 1 and fades to 0.
  return engine::Tweens::Fade(*g, straight ? endAlpha : startAlpha, duration);
}

SALVO_COMPONENT(AlphaTween) {
  t.Base<AbstractTween>();
  t.Field("startAlpha", &AlphaTween::startAlpha);
  t.Field("endAlpha", &AlphaTween::endAlpha);
}

}  // namespace Brassworks::Tweens
