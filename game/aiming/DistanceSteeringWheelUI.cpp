/*
 * Caps the elevation wheel's upper limit and binds the wheel for injection into its model and
 * other users.
 */
#include "game/aiming/DistanceSteeringWheelUI.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

#include <algorithm>

void DistanceSteeringWheelUI::Initialize(const engine::Vector3& pos, float min, float max) {
  // A max of 5 becomes -0.1, while -3 stays -3; min passes unchanged.
  SteeringWheelUI::Initialize(pos, min, std::min(max, -0.1f));
}

void DistanceSteeringWheelUI::InstallBindings(engine::Injector& container) { container.BindInstance(*this); }

SALVO_COMPONENT(DistanceSteeringWheelUI) { t.Base<SteeringWheelUI>(); }
