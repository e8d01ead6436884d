// The tutorial's controller, steps and disabler over the save record. Here the test records
// each step as its control would (the wheels and the fire button record them in the game; the
// played tutorial scene is tested with them in TutorialSceneTest).

#include "tests/support/SaveStore.h"
#include "../cameras/SceneTextTest.h"
#include "game/tutorial/BaseTutorialStep.h"
#include "game/tutorial/TutorialController.h"

namespace {

using Steps = std::vector<TutorialStepType>;

const char* kTutorial = R"({"objects": [
  {"id": 1, "name": "Tutorial", "components": [{"type": "TutorialController", "fields": {"_steps": [2, 4, 6]}}]},
  {"id": 2, "name": "Step Elevation", "active": false, "components": [{"type": "BaseTutorialStep", "fields": {"_type": 0, "_panel": 3}}],
   "children": [{"id": 3, "name": "Hint", "active": false}]},
  {"id": 4, "name": "Step Turn", "active": false, "components": [{"type": "BaseTutorialStep", "fields": {"_type": 1, "_panel": 5}}],
   "children": [{"id": 5, "name": "Hint", "active": false}]},
  {"id": 6, "name": "Step Fire", "active": false, "components": [{"type": "BaseTutorialStep", "fields": {"_type": 2, "_panel": 7}}],
   "children": [{"id": 7, "name": "Hint", "active": false}]},
  {"id": 8, "name": "Level Number", "components": [{"type": "TutorialDisabler"}]}
]})";

class TutorialFlow : public game_test::SceneTextTest {
 protected:
  TutorialFlow() : store(temp.Path()) {
    texts["Tutorial"] = kTutorial;
    texts["Empty"] = R"({"objects": [{"name": "Tutorial", "components": [{"type": "TutorialController"}]}]})";
  }
  ::Tutorial& record() { return GameSaver::Save().Tutorial; }
  // Which hints show, in step order ("-" for a step whose object is inactive, "." for a step
  // shown without its hint yet, "H" for a shown hint).
  std::string Hints() {
    std::string s;
    for (const char* step : {"Step Elevation", "Step Turn", "Step Fire"}) {
      engine::SceneObject* o = Find(step);
      s += !o->ActiveSelf() ? '-' : Find(std::string(step) + "/Hint")->ActiveInHierarchy() ? 'H' : '.';
    }
    return s;
  }

  testing_support::SaveStore store;
};

TEST_F(TutorialFlow, StepsShowOneAtATimeAndTheLastCompletesTheTutorialOnce) {
  Open("Tutorial");
  EXPECT_EQ(Hints(), "---");
  Frames(1);  // first frame: the first step's object becomes active
  EXPECT_EQ(Hints(), ".--");
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateRight);
  Frames(1);  // its hint after a one-frame wait
  EXPECT_EQ(Hints(), "H--");
  Frames(10);
  EXPECT_EQ(Hints(), "H--") << "a step waits for its control";
  EXPECT_FALSE(Find("Level Number")->ActiveSelf()) << "hidden for the whole tutorial";
  const int writesBefore = store.writes;

  record().CompleteStep(TutorialStepType::RotateRight);  // the elevation wheel's turn is done
  Frames(1);
  EXPECT_EQ(Hints(), "-.-");
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateLeft);
  Frames(1);
  EXPECT_EQ(Hints(), "-H-");

  record().CompleteStep(TutorialStepType::RotateLeft);
  Frames(2);
  EXPECT_EQ(Hints(), "--H");
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::PushButton);
  EXPECT_FALSE(record().IsCompleted);
  EXPECT_EQ(store.writes, writesBefore) << "steps are kept in memory only";

  record().CompleteStep(TutorialStepType::PushButton);
  Frames(1);
  EXPECT_EQ(Hints(), "---");
  EXPECT_TRUE(record().IsCompleted);
  EXPECT_EQ(store.writes, writesBefore + 1);
  EXPECT_TRUE(store.FileHas(R"("Tutorial":{"IsCompleted":true,"Steps":[0,1,2]})")) << store.SaveText();
  Frames(30);
  EXPECT_EQ(store.writes, writesBefore + 1) << "written once";
}

TEST_F(TutorialFlow, AQuitAfterTheFirstStepStartsOverFromTheFirstStep) {
  Open("Tutorial");
  Frames(2);
  record().CompleteStep(TutorialStepType::RotateRight);
  Frames(3);
  EXPECT_EQ(Hints(), "-H-");
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateLeft);
  GameSaver::SaveChanged();  // something else wrote the record mid-tutorial: the step is on disk
  EXPECT_TRUE(store.FileHas(R"("Steps":[0])")) << store.SaveText();

  store.Restart();  // quit and launch again
  Open("Tutorial");
  EXPECT_EQ(record().Steps, Steps{TutorialStepType::RotateRight}) << "read back from the file";
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateLeft) << "still the last run's";
  Frames(1);
  EXPECT_TRUE(record().Steps.empty()) << "a new run forgets the steps of the unfinished one";
  EXPECT_EQ(TutorialController::CurrentStep(), TutorialStepType::RotateRight);
  Frames(1);
  EXPECT_EQ(Hints(), "H--");
}

TEST_F(TutorialFlow, ALaterLevelStartDeactivatesTheControllerAndShowsTheDisablers) {
  Open("Tutorial");
  Frames(2);
  for (auto s : {TutorialStepType::RotateRight, TutorialStepType::RotateLeft, TutorialStepType::PushButton}) {
    record().CompleteStep(s);
    Frames(2);
  }
  ASSERT_TRUE(record().IsCompleted);
  const int writesBefore = store.writes;

  store.Restart();
  Open("Tutorial");
  Frames(3);
  EXPECT_FALSE(Find("Tutorial")->ActiveSelf());
  EXPECT_TRUE(Find("Level Number")->ActiveSelf());
  EXPECT_EQ(Hints(), "---");
  EXPECT_EQ(record().Steps, (Steps{TutorialStepType::RotateRight, TutorialStepType::RotateLeft, TutorialStepType::PushButton}));
  EXPECT_EQ(store.writes, writesBefore);
}

TEST_F(TutorialFlow, AnEmptyStepListNeverCompletesTheTutorial) {
  Open("Empty");
  Frames(10);
  EXPECT_FALSE(record().IsCompleted);
  EXPECT_TRUE(Find("Tutorial")->ActiveSelf());
}

}  // namespace
