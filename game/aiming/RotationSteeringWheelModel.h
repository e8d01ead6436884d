/*
 * Narrows the shared wheel model to the turning wheel: Inject leads to Construct, and Init does
 * the subscribing.
 */
#pragma once
// The model of the scene's RotationSteeringWheelUI.

#include "engine/inject/Injectable.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/aiming/SteeringWheelModel.h"

class RotationSteeringWheelModel : public SteeringWheelModel, public engine::Injectable {
  SALVO_REFLECT(RotationSteeringWheelModel);

 public:
  // Meant for a single wheel: OnDestroy unsubscribes only from the one stored last.
  void Construct(RotationSteeringWheelUI& wheel) { Init(wheel); }
  void Inject(engine::Injector& in) override;
};
