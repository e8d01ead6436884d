#include "game/aiming/ShootButton.h"

#include "engine/assets/Registry.h"
#include "engine/ui/ControlKeys.h"
#include "persistence/GameSaver.h"

#include <algorithm>

void ShootButton::OnFirstFrame() {
  PressButton::OnFirstFrame();
  _isInteractable = false;
  _cannon->onLoaded.Add(this, &ShootButton::OnCannonLoaded);
  _cannon->SetFireButton(this);
}

void ShootButton::OnDestroy() {
  if (Cannon* c = _cannon.Get()) {
    c->onLoaded.Remove(this, &ShootButton::OnCannonLoaded);
    c->SetFireButton(nullptr);
  }
}

bool ShootButton::TutorialAllowsFiring() {
  const Tutorial& tutorial = GameSaver::Save().Tutorial;
  return tutorial.IsCompleted || std::find(tutorial.Steps.begin(), tutorial.Steps.end(), TutorialStepType::RotateLeft) !=
                                     tutorial.Steps.end();
}

void ShootButton::OnTouch() {
  if (!TutorialAllowsFiring() || !_isInteractable) return;
  _isInteractable = false;
  _cannon->Shoot();
  PlayPress();
  GameSaver::Save().Tutorial.CompleteStep(TUTORIAL_TYPE);
}

void ShootButton::OnFireKey() {
  if (!engine::KeysReach(GetEngine(), GetSceneObject()) || !TutorialAllowsFiring()) return;
  _cannon->Shoot();
  GameSaver::Save().Tutorial.CompleteStep(TUTORIAL_TYPE);
}

SALVO_COMPONENT(ShootButton) { t.Base<PressButton>(); }
