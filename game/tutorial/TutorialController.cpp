#include "game/tutorial/TutorialController.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "persistence/GameSaver.h"

SALVO_COMPONENT(TutorialController) { t.Field("_steps", &TutorialController::_steps); }

void TutorialController::OnFirstFrame() {
  ::Tutorial& tutorial = GameSaver::Save().Tutorial;
  if (tutorial.IsCompleted) {
    GetSceneObject().SetActive(false);
    return;
  }
  // A new run: steps kept from an unfinished earlier run are forgotten (in memory only), and
  // no step has been shown yet.
  tutorial.Steps.clear();
  SetCurrentStep(TutorialStepType::RotateRight);
  StartRoutine(RunTutorial());
}

engine::Routine TutorialController::RunTutorial() {
  for (std::size_t i = 0; i < _steps.size(); ++i) {
    BaseTutorialStep& step = *_steps[i];
    if (step.IsCompleted()) continue;
    SetCurrentStep(step.Type());
    step.GetSceneObject().SetActive(true);
    // The wait is a named local and its condition captures only plain values: g++ 12 may
    // destroy a temporary that holds a reference-counted capture twice inside co_await.
    auto done = engine::WaitUntil([this, i] { return !_steps[i] || _steps[i]->IsCompleted(); });
    co_await done;
    if (BaseTutorialStep* shown = _steps[i].Get()) shown->GetSceneObject().SetActive(false);
  }
  // Once the last step is done the tutorial is over, also when that step was already done
  // before its turn came and so never shown. An empty list completes nothing.
  if (!_steps.empty()) GameSaver::Save().Tutorial.Complete();
}
