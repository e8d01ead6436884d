/*
 * Checks when routines, written as C++ coroutines, resume, stop and fail, and how the engine's
 * clock treats long and repeated runs. A Waiter's routines record their progress in its stage
 * field, which a test reads between frames. StartRoutine runs a routine up to its first wait, and
 * later frames carry it on. The expected frame counts rest on frames of 1/60 s.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Waiter : public Component {
 public:
  // Shared by the routines of one Waiter, so two running at once both move it.
  int stage = 0;
  std::uint64_t resumedAtFrame = 0;
  std::uint64_t resumedAtStep = 0;

  Routine GameSeconds(float s) {
    stage = 1;
    co_await WaitSeconds(s);
    stage = 2;
    resumedAtFrame = Time::FrameCount();
  }
  Routine RealSeconds(float s) {
    stage = 1;
    co_await WaitRealSeconds(s);
    stage = 2;
    resumedAtFrame = Time::FrameCount();
  }
  // stage counts the waits completed, so it equals the number of frames waited for and stops at n.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      ++stage;
    }
  }
  Routine TwoSteps() {
    // Read when the routine starts, so the stored difference is the number of physics steps that
    // the two waits spanned.
    const auto start = Time::PhysicsStepCount();
    co_await NextPhysicsStep();
    co_await NextPhysicsStep();
    resumedAtStep = Time::PhysicsStepCount() - start;
    stage = 2;
  }
  // Keeps the pointer for as long as it waits, so the flag must outlive the routine.
  Routine Until(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    stage = 2;
  }
  Routine StopsItself() {
    stage = 1;
    co_await NextFrame();
    // Needs self to have been set from StartRoutine's result. A stage of 99 would show that the
    // routine was resumed after being stopped.
    self.Stop();
    co_await NextFrame();
    stage = 99;
  }
  Routine Throws() {
    // Waiting first makes the exception come out while a frame resumes the routine, not inside
    // StartRoutine.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  RoutineHandle self;
};

class RoutineTest : public testing_support::EngineTest {
 protected:
  // Made by a member initializer, which runs after the base fixture's constructor, so the engine
  // and scene that Make needs exist by then.
  Waiter& w = Make("W").AddComponent<Waiter>();
};

TEST_F(RoutineTest, GameTimeWaitFreezesAtTimeScaleZeroRealTimeDoesNot) {
  Waiter& real = Make("R").AddComponent<Waiter>();
  w.StartRoutine(w.GameSeconds(0.5f));
  real.StartRoutine(real.RealSeconds(0.5f));
  Time::SetTimeScale(0.0f);
  // Sixty frames are a full second of real time, twice the real wait, while game time gains
  // nothing.
  Frames(60);
  EXPECT_EQ(w.stage, 1) << "game time stands still";
  EXPECT_EQ(real.stage, 2) << "real time goes on";
  Time::SetTimeScale(1.0f);
  // 29 frames are 0.483 s, just short of 0.5. The two after that reach 0.517 s, leaving one frame
  // to spare for rounding.
  Frames(29);
  EXPECT_EQ(w.stage, 1);
  Frames(2);
  EXPECT_EQ(w.stage, 2);
}

TEST_F(RoutineTest, WaitsResumeAtTheRightFrame) {
  const auto start = Time::FrameCount();
  w.StartRoutine(w.GameSeconds(0.25f));  // 15 frames of 1/60 s
  Frames(14);
  EXPECT_EQ(w.stage, 1);
  Frames(1);
  EXPECT_EQ(w.stage, 2);
  EXPECT_EQ(w.resumedAtFrame - start, 15u);

  Waiter& f = Make("F").AddComponent<Waiter>();
  f.StartRoutine(f.Frames(3));
  EXPECT_EQ(f.stage, 0) << "runs at once up to its first wait";
  Frames(2);
  EXPECT_EQ(f.stage, 2);
  // More frames than the routine needs: stage must stay at 3 once it has finished.
  Frames(5);
  EXPECT_EQ(f.stage, 3);
}

TEST_F(RoutineTest, ZeroSecondWaitStillWaitsAFrame) {
  // A wait of zero must not finish in place, so stage is still 1 when StartRoutine returns.
  w.StartRoutine(w.GameSeconds(0.0f));
  EXPECT_EQ(w.stage, 1);
  Frames(1);
  EXPECT_EQ(w.stage, 2);
}

TEST_F(RoutineTest, PhysicsStepWaitsCountSteps) {
  w.StartRoutine(w.TwoSteps());
  Frames(4);
  EXPECT_EQ(w.stage, 2);
  EXPECT_EQ(w.resumedAtStep, 2u);
}

TEST_F(RoutineTest, ConditionIsTestedEachFrame) {
  bool flag = false;
  w.StartRoutine(w.Until(&flag));
  Frames(3);
  EXPECT_EQ(w.stage, 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(w.stage, 2);
}

TEST_F(RoutineTest, RoutinesEndWhenTheObjectIsDeactivatedOrDestroyed) {
  RoutineHandle h = w.StartRoutine(w.Frames(100));
  Waiter& other = Make("O").AddComponent<Waiter>();
  RoutineHandle h2 = other.StartRoutine(other.Frames(100));
  Frames(2);
  EXPECT_TRUE(h.IsRunning());
  w.GetSceneObject().SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  // Taken after deactivation, so any later increase could only come from a routine that carried
  // on.
  const int stage = w.stage;
  w.GetSceneObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(w.stage, stage) << "reactivation does not restart routines";

  engine->Destroy(other.GetSceneObject());
  Frames(1);
  EXPECT_FALSE(h2.IsRunning());
}

TEST_F(RoutineTest, HandleStopsOneOfSeveral) {
  Waiter& a = w;
  RoutineHandle h1 = a.StartRoutine(a.Frames(10));
  RoutineHandle h2 = a.StartRoutine(a.Frames(10));
  // Both routines raise the shared stage, by 2 a frame together. After h1 is stopped the next
  // frame adds just 1, from 2 to 3.
  Frames(1);
  EXPECT_EQ(a.stage, 2);
  h1.Stop();
  Frames(1);
  EXPECT_EQ(a.stage, 3);
  EXPECT_FALSE(h1.IsRunning());
  EXPECT_TRUE(h2.IsRunning());
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndFailuresAreLogged) {
  // StartRoutine returns once the body reaches its first wait, so self is assigned before the body
  // resumes and uses it.
  w.self = w.StartRoutine(w.StopsItself());
  Frames(3);
  EXPECT_EQ(w.stage, 1);
  EXPECT_FALSE(w.self.IsRunning());

  LogCapture log;
  // Must exist before the routine throws; it collects the handler error, which this test expects
  // once here and once in the log.
  testing_support::ExpectHandlerErrors expected;
  RoutineHandle h = w.StartRoutine(w.Throws());
  Frames(2);
  EXPECT_FALSE(h.IsRunning());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);
  EXPECT_EQ(expected.Messages().size(), 1u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  w.GetSceneObject().SetActive(false);
  LogCapture log;
  // Refused starts still return a handle, one that is not running, and log an error instead of
  // throwing.
  RoutineHandle h = w.StartRoutine(w.Frames(1));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(TimeTest, LongFrameCountsAtMostATenthOfASecondAndStepsAreBounded) {
  Engine e;
  // A two-second frame counts as 0.1 s of game time, while the unscaled time keeps the full 2 s.
  // The physics steps stop at 5.
  e.UseFixedFrameTime(2.0f);
  e.CreateScene("S");
  e.RunFrame();
  EXPECT_FLOAT_EQ(e.GetTime().deltaTime, 0.1f);
  EXPECT_FLOAT_EQ(e.GetTime().unscaledDeltaTime, 2.0f);
  EXPECT_EQ(e.GetTime().stepCount, 5u);
}

TEST(TimeTest, HeadlessRunsRepeatExactly) {
  auto run = [] {
    Engine e;
    e.CreateScene("S");
    e.RunFrames(100);
    return std::make_pair(e.GetTime().time, e.GetTime().stepCount);
  };
  // Exact comparison, with no tolerance, of two separate engines: any dependence on the real clock
  // could show up here.
  EXPECT_EQ(run(), run());
}

}  // namespace
