/*
 * Turns a stream of turn events into one start and one stop of the sound. The event records the
 * time and direction of the last turn and starts the sound after a rest; OnFrame compares that
 * time with the clock to detect the next rest.
 */
#include "game/aiming/WheelTurnSound.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "game/aiming/SteeringWheelModel.h"

SALVO_COMPONENT(WheelTurnSound) { t.Field("_restTime", &WheelTurnSound::_restTime); }

void WheelTurnSound::OnFirstFrame() {
  _sound = GetSceneObject().GetComponent<WheelSound>();
  if (auto* model = GetSceneObject().GetComponent<SteeringWheelModel>()) _wheel = model->Wheel();
  if (SteeringWheelUI* wheel = _wheel.Get()) wheel->onWheelRotate.Add(this, &WheelTurnSound::OnWheelRotate);
}

void WheelTurnSound::OnDestroy() {
  if (SteeringWheelUI* wheel = _wheel.Get()) wheel->onWheelRotate.Remove(this, &WheelTurnSound::OnWheelRotate);
}

void WheelTurnSound::OnWheelRotate(float angle) {
  // An event without movement must not push back the rest.
  if (angle == 0.0f) return;
  _lastTurn = GetEngine().GetTime().time;
  // Kept current during a turn because OnFrame may restart the sound with it.
  _direction = angle;
  if (_turning) return;
  _turning = true;
  if (WheelSound* sound = _sound.Get()) sound->Play(angle);
}

void WheelTurnSound::OnFrame() {
  if (!_turning) return;
  WheelSound* sound = _sound.Get();
  if (GetEngine().GetTime().time - _lastTurn >= _restTime) {
    _turning = false;
    if (sound) sound->Stop();
    return;
  }
  // A fade-out still running from the last rest ends by stopping the source: start it again.
  if (sound && sound->CurrentAudio() && !sound->CurrentAudio()->IsPlaying()) sound->Play(_direction);
}
