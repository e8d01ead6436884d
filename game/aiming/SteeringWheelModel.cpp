/*
 * Follows a wheel by event: Init stores it and subscribes Rotate, which runs for each reported
 * turn until OnDestroy unsubscribes.
 */
#include "engine/assets/Registry.h"
#include "game/aiming/SteeringWheelModel.h"

void SteeringWheelModel::Init(SteeringWheelUI& steeringWheelUI) {
  _steeringWheelUI = &steeringWheelUI;
  steeringWheelUI.onWheelRotate.Add(this, &SteeringWheelModel::Rotate);
}

void SteeringWheelModel::OnDestroy() {
  if (SteeringWheelUI* wheel = _steeringWheelUI.Get()) wheel->onWheelRotate.Remove(this, &SteeringWheelModel::Rotate);
}

void SteeringWheelModel::Rotate(float angle) {
  engine::Transform& t = GetTransform();
  // The pivot is the model's own position, so it spins in place, and Up() is read at each turn so
  // the axis follows a tilted model.
  t.RotateAround(t.Position(), t.Up(), angle);
}

SALVO_COMPONENT(SteeringWheelModel) {}
