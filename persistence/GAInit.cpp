/*
 * Starts the analytics client on the component's first frame, not at creation.
 */
#include "persistence/GAInit.h"

#include "engine/assets/Registry.h"
#include "engine/device/DeviceServices.h"

SALVO_COMPONENT(GAInit) {}

void GAInit::OnFirstFrame() { engine::DeviceServices::Analytics().Initialize(); }
