/*
 * Hands the injector's DistanceSteeringWheelUI to Construct, which subscribes this model to its
 * turns.
 */
#include "game/aiming/DistanceSteeringWheelModel.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

void DistanceSteeringWheelModel::Inject(engine::Injector& in) { Construct(in.Get<DistanceSteeringWheelUI>()); }

SALVO_COMPONENT(DistanceSteeringWheelModel) { t.Base<SteeringWheelModel>(); }
