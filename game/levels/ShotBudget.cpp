/*
 * Registers the shot limit with a range of 1 to 100.
 */
#include "engine/assets/Registry.h"
#include "game/levels/ShotBudget.h"

SALVO_COMPONENT(ShotBudget) { t.Field("_shots", &ShotBudget::_shots).Range(1, 100); }
