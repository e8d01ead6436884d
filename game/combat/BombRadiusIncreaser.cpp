#include "game/combat/BombRadiusIncreaser.h"

SALVO_COMPONENT(BombRadiusIncreaser) { t.Field("_radius", &BombRadiusIncreaser::_radius); }
