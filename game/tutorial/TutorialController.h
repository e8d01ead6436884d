#pragma once
// Runs the tutorial level: shows its steps one at a time, in list order, and waits for each to
// show as done in the save record (the wheels and the fire button record them). After the last
// step the tutorial is marked completed and the save file is written. In a level played after
// the tutorial was completed the controller deactivates its own object.
//
// CurrentStep is the type of the step shown last, for any reader; it is process-wide and is
// set back to RotateRight where a new tutorial run starts, so a reloaded tutorial scene (or a
// second run in the same process) does not report a step from the run before.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/tutorial/BaseTutorialStep.h"
#include "persistence/TutorialStepType.h"

#include <vector>

class TutorialController : public engine::Component {
  SALVO_REFLECT(TutorialController);

 public:
  static TutorialStepType CurrentStep() { return s_currentStep; }

  // For tools and tests.
  void SetSteps(std::vector<engine::Ref<BaseTutorialStep>> steps) { _steps = std::move(steps); }

 protected:
  void OnFirstFrame() override;

 private:
  static void SetCurrentStep(TutorialStepType step) { s_currentStep = step; }
  engine::Routine RunTutorial();

  std::vector<engine::Ref<BaseTutorialStep>> _steps;
  static inline TutorialStepType s_currentStep = TutorialStepType::RotateRight;
};
