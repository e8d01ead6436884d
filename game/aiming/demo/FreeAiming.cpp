#include "game/aiming/demo/FreeAiming.h"

#include "persistence/GameSaver.h"

void FreeAiming::OnCreate() { GameSaver::Save().Tutorial.IsCompleted = true; }

SALVO_COMPONENT(FreeAiming) {}
