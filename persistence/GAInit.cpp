#include "persistence/GAInit.h"

#include "engine/device/DeviceServices.h"

void GAInit::OnFirstFrame() { engine::DeviceServices::Analytics().Initialize(); }
