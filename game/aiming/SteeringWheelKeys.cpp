#include "game/aiming/SteeringWheelKeys.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/ControlKeys.h"
#include "game/aiming/DistanceSteeringWheelUI.h"

void SteeringWheelKeys::OnCreate() { _wheel = GetSceneObject().GetComponent<SteeringWheelUI>(); }

void SteeringWheelKeys::OnFrame() {
  SteeringWheelUI* wheel = _wheel.Get();
  if (!wheel || !wheel->IsActiveAndEnabled()) return;
  const bool elevation = dynamic_cast<DistanceSteeringWheelUI*>(wheel) != nullptr;
  using engine::Input;
  using engine::Key;
  // +1 asks for a larger wheel value, -1 for a smaller one.
  int want = 0;
  if (elevation) {
    // The elevation wheel's value is the negated elevation: up makes it smaller.
    if (Input::GetKey(Key::Up)) want -= 1;
    if (Input::GetKey(Key::Down)) want += 1;
  } else {
    if (Input::GetKey(Key::Right)) want += 1;
    if (Input::GetKey(Key::Left)) want -= 1;
  }
  if (want == 0 || !engine::KeysReach(GetEngine(), wheel->GetSceneObject())) return;
  const float scaleSign = wheel->ValueScale() < 0.0f ? -1.0f : 1.0f;
  const float degrees = static_cast<float>(want) * scaleSign * _degreesPerSecond * GetEngine().GetTime().deltaTime;
  if (degrees != 0.0f) wheel->TurnByKeys(degrees);
}

SALVO_COMPONENT(SteeringWheelKeys) { t.Field("_degreesPerSecond", &SteeringWheelKeys::_degreesPerSecond); }
