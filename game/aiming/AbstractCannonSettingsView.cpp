/*
 * Drives a text readout from a cannon value supplied by a subclass. OnSettingsChanged writes the
 * text on each call, then compares the rounded value with the previous one to decide on a tick.
 * GetValue, SetText and _round are the points where the two readouts differ.
 */
#include "game/aiming/AbstractCannonSettingsView.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "game/aiming/NumberText.h"
#include "toolkit/services/HapticsManager.h"

void AbstractCannonSettingsView::Inject(engine::Injector& in) {
  in.Into(_audioManager);
  in.Into(_cannon);
}

std::string AbstractCannonSettingsView::Shown() const { return text ? text->GetText() : std::string(); }

void AbstractCannonSettingsView::OnFirstFrame() { StartRoutine(FirstFrame()); }

engine::Routine AbstractCannonSettingsView::FirstFrame() {
  co_await engine::NextFrame();
  // Called once by hand to fill the text before any change is raised.
  OnSettingsChanged();
  if (Cannon* c = _cannon.Get()) c->onSettingsChanged.Add(this, &AbstractCannonSettingsView::OnSettingsChanged);
}

void AbstractCannonSettingsView::OnDestroy() {
  if (Cannon* c = _cannon.Get()) c->onSettingsChanged.Remove(this, &AbstractCannonSettingsView::OnSettingsChanged);
}

void AbstractCannonSettingsView::OnSettingsChanged() {
  const float value = GetValue();
  SetText(value);
  const std::string d = NumberText::RoundedDecimal(value, _round());
  // With no decimals, 56.8 and 57.2 both round to 57, so moving between them makes no tick. The
  // stored key starts as "0", so the first call ticks too unless its key is the same.
  if (d != _prevValue) {
    HapticsManager::Activate(HapticKind::LightImpact);
    if (AudioManager* audio = _audioManager.Get()) audio->PlayOneShot(_sound.Clip.Shared(), _sound.Volume);
  }
  _prevValue = d;
}

float MaxDistanceCannonText::GetValue() const { return _cannon->GetReachableDistance(); }
void MaxDistanceCannonText::SetText(float value) {
  if (text) text->SetText(NumberText::FormatFixed(value, 0) + " m");
}

float RotationCannonText::GetValue() const { return _cannon->GetYRotation(); }
void RotationCannonText::SetText(float value) {
  if (text) text->SetText(NumberText::FormatFixed(value, 1));
}

SALVO_COMPONENT(AbstractCannonSettingsView) { t.Field("_sound", &AbstractCannonSettingsView::_sound); }
SALVO_COMPONENT(MaxDistanceCannonText) { t.Base<AbstractCannonSettingsView>(); }
SALVO_COMPONENT(RotationCannonText) { t.Base<AbstractCannonSettingsView>(); }
