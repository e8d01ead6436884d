/*
 * Starts the social SDK as soon as its component is created.
 */
#include "persistence/FBInit.h"

#include "engine/assets/Registry.h"
#include "engine/device/DeviceServices.h"

SALVO_COMPONENT(FBInit) {}

void FBInit::OnCreate() { engine::DeviceServices::Social().Initialize(); }
