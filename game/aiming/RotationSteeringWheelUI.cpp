/*
 * Sets how far the turning wheel may go in the tutorial and binds the wheel for injection.
 */
#include "game/aiming/RotationSteeringWheelUI.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "persistence/GameSaver.h"

bool RotationSteeringWheelUI::CanRotate() const {
  // Counter-clockwise turns count negative; at -540 this becomes false and the next drag completes
  // the step.
  return GameSaver::Save().Tutorial.IsCompleted || _sumAngle > -540.0f;
}

void RotationSteeringWheelUI::InstallBindings(engine::Injector& container) { container.BindInstance(*this); }

SALVO_COMPONENT(RotationSteeringWheelUI) { t.Base<SteeringWheelUI>(); }
