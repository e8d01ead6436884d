#pragma once
// Base of the cannon's text readouts: one frame after the first frame, and then on every
// settings change of the cannon, the text shows the value; when the value rounded to `_round`
// decimals changes, the readout ticks with a sound and a light haptic pulse.

#include "engine/assets/Reflect.h"
#include "engine/inject/Injectable.h"
#include "game/aiming/Cannon.h"
#include "toolkit/services/AudioClipVolumePair.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/ui/AbstractText.h"

#include <string>

class AbstractCannonSettingsView : public Brassworks::UserInterfaceManager::AbstractText, public engine::Injectable {
  SALVO_REFLECT(AbstractCannonSettingsView);

 public:
  AbstractCannonSettingsView() = default;
  AbstractCannonSettingsView(const AbstractCannonSettingsView&) = default;

  void Inject(engine::Injector& in) override;
  // The last rounded value, as a decimal key (NumberText::RoundedDecimal).
  const std::string& PrevValue() const { return _prevValue; }
  std::string Shown() const;

 protected:
  virtual int _round() const = 0;
  void OnFirstFrame() override;
  void OnDestroy() override;
  virtual void OnSettingsChanged();
  virtual float GetValue() const = 0;
  virtual void SetText(float value) = 0;

  AudioClipVolumePair _sound;
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<Cannon> _cannon;
  std::string _prevValue = "0";

 private:
  engine::Routine FirstFrame();
};

// The reach in whole metres: "57 m".
class MaxDistanceCannonText : public AbstractCannonSettingsView {
  SALVO_REFLECT(MaxDistanceCannonText);

 protected:
  int _round() const override { return 0; }
  float GetValue() const override;
  void SetText(float value) override;
};

// The horizontal turn in degrees with one decimal: "12.3".
class RotationCannonText : public AbstractCannonSettingsView {
  SALVO_REFLECT(RotationCannonText);

 protected:
  int _round() const override { return 1; }
  float GetValue() const override;
  void SetText(float value) override;
};
