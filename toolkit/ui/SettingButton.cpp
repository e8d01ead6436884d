/*
 * Draws a saved on/off state as a sliding switch. Enabling and clicking both go through
 * AnimSlider, which replaces the running slide with a new one; that coroutine reads the state,
 * swaps the sprites and moves the knob's anchors to the matching target.
 */
#include "toolkit/ui/SettingButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "toolkit/ui/Pictures.h"

namespace Brassworks::UserInterfaceManager {

// The knob's object must carry a RectTransform, because the result is dereferenced without a
// check.
engine::RectTransform& SettingButton::_rect() const {
  return *_circle->GetSceneObject().GetComponent<engine::RectTransform>();
}

void SettingButton::SetPictures(engine::Sprite offBack, engine::Sprite onBack, engine::Sprite offCircle,
                                engine::Sprite onCircle) {
  sprites_ = {std::move(offBack), std::move(onBack), std::move(offCircle), std::move(onCircle)};
  spritesSet_ = true;
}

void SettingButton::OnCreate() {
  AbstractButton::OnCreate();
  // Sprites given through SetPictures before creation take the place of the file paths.
  if (!spritesSet_)
    sprites_ = {Pictures::Load(_offBack, *this), Pictures::Load(_onBack, *this), Pictures::Load(_offCircle, *this),
                Pictures::Load(_onCircle, *this)};
}

void SettingButton::OnEnable() {
  AbstractButton::OnEnable();
  AnimSlider(true);
}

void SettingButton::OnButtonClick() {
  // The state is changed first because Anim reads it back to choose the sprites and the target.
  Set_isOn(!_isOn());
  AnimSlider(false);
}

void SettingButton::AnimSlider(bool silent) {
  // Two slides would both write the knob's anchors, so the old one ends first. The new slide
  // starts from the current anchors, so a click during a slide turns the knob around where it is.
  _slideRoutine->Stop();
  _slideRoutine = StartRoutine(Anim(silent ? 0.0f : _animDuration));
}

engine::Routine SettingButton::Anim(float duration) {
  const bool on = _isOn();
  _back->SetSprite(on ? sprites_.onBack : sprites_.offBack);
  _circle->SetSprite(on ? sprites_.onCircle : sprites_.offCircle);
  engine::RectTransform& target = on ? *_onTarget : *_offTarget;
  engine::RectTransform& rect = _rect();

  const engine::Vector2 position = target.AnchoredPosition();
  const engine::Vector2 startMin = rect.AnchorMin(), startMax = rect.AnchorMax();
  float clock = 0;
  // The body runs at least once, even for duration 0, since 0 > 0 is false. A silent change
  // therefore sets the target place in its first step and ends after one wait.
  while (!(clock > duration)) {
    // With duration 0.3, a clock of 0.15 gives 0.5, halfway between the anchors. Duration 0 takes
    // the other branch and avoids a division by zero.
    const float fraction = duration > 0 ? engine::math::Clamp01(clock / duration) : 1.0f;
    rect.SetAnchors(startMin + (target.AnchorMin() - startMin) * fraction,
                    startMax + (target.AnchorMax() - startMax) * fraction);
    rect.SetAnchoredPosition(position);
    co_await engine::WaitRealSeconds(DELTA);
    clock += DELTA;
  }
  // The last step in the loop can stop just short of the target, so the exact anchors are set
  // here.
  rect.SetAnchors(target.AnchorMin(), target.AnchorMax());
  rect.SetAnchoredPosition(position);
  *_slideRoutine = {};
}

SALVO_COMPONENT(SettingButton) {
  t.Base<AbstractButton>();
  t.Field("_back", &SettingButton::_back).Required();
  t.Field("_circle", &SettingButton::_circle).Required();
  t.Field("_offBack", &SettingButton::_offBack);
  t.Field("_onBack", &SettingButton::_onBack);
  t.Field("_offCircle", &SettingButton::_offCircle);
  t.Field("_onCircle", &SettingButton::_onCircle);
  t.Field("_offTarget", &SettingButton::_offTarget).Required();
  t.Field("_onTarget", &SettingButton::_onTarget).Required();
  t.Field("_animDuration", &SettingButton::_animDuration);
}

}  // namespace Brassworks::UserInterfaceManager
