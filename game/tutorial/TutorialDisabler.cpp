/*
 * Shows or hides a scene object by the saved tutorial flag; reading the flag loads the save record
 * when nothing has read it before.
 */
#include "game/tutorial/TutorialDisabler.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "persistence/GameSaver.h"

SALVO_COMPONENT(TutorialDisabler) {}

void TutorialDisabler::OnFirstFrame() { GetSceneObject().SetActive(GameSaver::Save().Tutorial.IsCompleted); }
