#pragma once
// One step of the tutorial on its own scene object. While the object is active the step runs
// its routine: wait a frame, wait for its start condition, show its hint (StartLogic), wait for
// its end condition, then record itself done. With the base behaviour the step only shows its
// hint and waits: the control it teaches records the step in the save record, and the
// tutorial controller then deactivates the object, which ends the routine.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "persistence/TutorialStepType.h"

class BaseTutorialStep : public engine::Component {
  SALVO_REFLECT(BaseTutorialStep);

 public:
  TutorialStepType Type() const { return _type; }
  // Whether the save record's tutorial holds this step.
  bool IsCompleted() const;

  // For tools and tests.
  void Set(TutorialStepType type, engine::SceneObject* panel) {
    _type = type;
    _panel = panel;
  }
  engine::SceneObject* Panel() const { return _panel.Get(); }

 protected:
  void OnEnable() override;
  virtual void Complete();
  virtual engine::Routine TutorialLogic();
  virtual void StartLogic();
  virtual bool StartCondition();
  virtual bool EndCondition();

 private:
  TutorialStepType _type = TutorialStepType::RotateRight;
  engine::Ref<engine::SceneObject> _panel;
};
