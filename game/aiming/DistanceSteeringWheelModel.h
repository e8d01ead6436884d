/*
 * Narrows the shared wheel model to the elevation wheel: Inject leads to Construct, and Init does
 * the subscribing.
 */
#pragma once
// The model of the scene's DistanceSteeringWheelUI.

#include "engine/inject/Injectable.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/SteeringWheelModel.h"

class DistanceSteeringWheelModel : public SteeringWheelModel, public engine::Injectable {
  SALVO_REFLECT(DistanceSteeringWheelModel);

 public:
  // Meant for a single wheel: OnDestroy unsubscribes only from the one stored last.
  void Construct(DistanceSteeringWheelUI& wheel) { Init(wheel); }
  void Inject(engine::Injector& in) override;
};
