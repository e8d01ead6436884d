/*
 * Hands the injector's RotationSteeringWheelUI to Construct, which subscribes this model to its
 * turns.
 */
#include "game/aiming/RotationSteeringWheelModel.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

void RotationSteeringWheelModel::Inject(engine::Injector& in) { Construct(in.Get<RotationSteeringWheelUI>()); }

SALVO_COMPONENT(RotationSteeringWheelModel) { t.Base<SteeringWheelModel>(); }
