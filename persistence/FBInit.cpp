#include "persistence/FBInit.h"

#include "engine/device/DeviceServices.h"

void FBInit::OnCreate() { engine::DeviceServices::Social().Initialize(); }
