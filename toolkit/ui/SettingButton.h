#pragma once
// A button drawn as a sliding on/off switch over a saved setting. A click flips the setting,
// swaps the background and knob pictures at once and slides the knob to the new side; when
// the switch is enabled it shows the saved state without a slide. The slide waits in real
// time, so it also runs while the game's time is stopped.

#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/AbstractButton.h"
#include "toolkit/ui/Unshared.h"

#include <string>

namespace Brassworks::UserInterfaceManager {

class SettingButton : public AbstractButton {
  SALVO_REFLECT(SettingButton);

 public:
  // Both the real time waited between slide steps and the step of the slide's clock.
  static constexpr float DELTA = 0.016666668f;

  void OnButtonClick() override;
  bool IsSliding() const { return _slideRoutine->IsRunning(); }

  // Editor data set from code.
  void SetImages(engine::Image* back, engine::Image* circle) {
    _back = back;
    _circle = circle;
  }
  void SetTargets(engine::RectTransform* off, engine::RectTransform* on) {
    _offTarget = off;
    _onTarget = on;
  }
  void SetPictures(engine::Sprite offBack, engine::Sprite onBack, engine::Sprite offCircle, engine::Sprite onCircle);
  void SetAnimDuration(float seconds) { _animDuration = seconds; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  // The saved state that the switch shows and changes.
  virtual bool _isOn() const = 0;
  virtual void Set_isOn(bool value) = 0;

 private:
  void AnimSlider(bool silent);
  engine::Routine Anim(float duration);
  engine::RectTransform& _rect() const;

  engine::Ref<engine::Image> _back;
  engine::Ref<engine::Image> _circle;
  // Pictures by their path under the content folder, loaded on creation.
  std::string _offBack, _onBack, _offCircle, _onCircle;
  struct Sprites {
    engine::Sprite offBack, onBack, offCircle, onCircle;
  } sprites_;
  bool spritesSet_ = false;
  engine::Ref<engine::RectTransform> _offTarget;
  engine::Ref<engine::RectTransform> _onTarget;
  float _animDuration = 0.3f;
  Unshared<engine::RoutineHandle> _slideRoutine;
};

}  // namespace Brassworks::UserInterfaceManager
