/*
 * Runs a tutorial step as one routine whose stages are virtual, so a derived step can replace a
 * condition or the hint and keep the order. Enabling the component starts the routine from its
 * beginning.
 */
#include "game/tutorial/BaseTutorialStep.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "persistence/GameSaver.h"

#include <algorithm>

SALVO_COMPONENT(BaseTutorialStep) {
  t.Field("_type", &BaseTutorialStep::_type);
  t.Field("_panel", &BaseTutorialStep::_panel).Required();
}

bool BaseTutorialStep::IsCompleted() const {
  const auto& steps = GameSaver::Save().Tutorial.Steps;
  return std::find(steps.begin(), steps.end(), _type) != steps.end();
}

void BaseTutorialStep::OnEnable() { StartRoutine(TutorialLogic()); }

void BaseTutorialStep::Complete() { GameSaver::Save().Tutorial.CompleteStep(_type); }

void BaseTutorialStep::StartLogic() { _panel->SetActive(true); }

bool BaseTutorialStep::StartCondition() { return true; }

// The base step ends on the save record itself, so something else must write it; a derived step
// with its own condition is recorded by Complete.
bool BaseTutorialStep::EndCondition() { return IsCompleted(); }

engine::Routine BaseTutorialStep::TutorialLogic() {
  co_await engine::NextFrame();
  // A condition that already holds does not cost a further frame.
  if (!StartCondition()) {
    auto started = engine::WaitUntil([this] { return StartCondition(); });  // a named wait: see TutorialController
    co_await started;
  }
  StartLogic();
  if (!EndCondition()) {
    auto ended = engine::WaitUntil([this] { return EndCondition(); });
    co_await ended;
  }
  Complete();
}
