/*
 * Marks the tutorial completed in the save record on creation.
 */
#include "game/aiming/demo/FreeAiming.h"

#include "engine/assets/Registry.h"
#include "persistence/GameSaver.h"

void FreeAiming::OnCreate() { GameSaver::Save().Tutorial.IsCompleted = true; }

SALVO_COMPONENT(FreeAiming) {}
