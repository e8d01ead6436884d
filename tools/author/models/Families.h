#pragma once
// The model families, one file each; MakeModels (tools/author/Models.h) writes them all.

#include "tools/author/models/ModelParts.h"

namespace author::models {

ModelFiles PeopleModels();       // Person, its idle clip and controller
ModelFiles MachineModels();      // Tank, Truck, their death clips and controllers
ModelFiles SceneryModels();      // Tree, Pine, Rock, Bush
ModelFiles BarrelModels();       // RadiusIncreaser (the explosive barrel), BarrelBlast
ModelFiles EnvironmentModels();  // LevelEnvironment: sky, light, far hills
ModelFiles CannonModels();       // CannonRig, its fire and load clips and controller
ModelFiles ShellModels();        // LevelShell, Explosion, MuzzleFlash, DustPuff and its pool

}  // namespace author::models
