#include "toolkit/services/ComfortSettings.h"

#include "engine/assets/Preferences.h"
#include "engine/render/Effect.h"
#include "engine/ui/Text.h"

namespace {

const char* Key(ComfortSetting s) {
  switch (s) {
    case ComfortSetting::ReduceShakeAndFlashes: return "ReduceShakeAndFlashes";
    case ComfortSetting::ColourBlindPalette: return "ColourBlindPalette";
    case ComfortSetting::LargerText: return "LargerText";
  }
  return "";
}

}  // namespace

bool ComfortSettings::Get(ComfortSetting setting) { return engine::Preferences::GetInt(Key(setting), 0) != 0; }

void ComfortSettings::Set(ComfortSetting setting, bool on) {
  engine::Preferences::SetInt(Key(setting), on ? 1 : 0);
  Apply();
}

void ComfortSettings::Apply() {
  engine::Text::SetSizeScale(Get(ComfortSetting::LargerText) ? kLargerText : 1.0f);
  engine::Effect::SetIntensity(Get(ComfortSetting::ReduceShakeAndFlashes) ? kReducedFlash : 1.0f);
  OnChanged().Raise();
}

float ComfortSettings::ShakeScale() { return Get(ComfortSetting::ReduceShakeAndFlashes) ? 0.2f : 1.0f; }

engine::Event<>& ComfortSettings::OnChanged() {
  static engine::Event<> changed;
  return changed;
}
