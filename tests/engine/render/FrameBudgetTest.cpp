// The quality chosen by measured frame time, on a fake clock: a frame's own work is what counts,
// not its wait for the display; missed frames step the quality down only when they last and
// the work is the cause, room brings it back up, a level that proved too slow only after a
// growing wait, and a hitch does not count.
#include "engine/render/FrameBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// A window's frames on a fake clock: each frame works, then hands its picture to a display
// that shows it at its next refresh (every `refresh` seconds; 0: at once, the frame cap then
// sleeps to the next 60th of a second).
struct FakeWindow {
  FrameBudget budget{3};
  double now = 0, refresh = 0;
  int seconds = 0;

  void Frame(double work) {
    if (budget.FrameStarts(now, work * 0.8)) {
      budget.Judge(kBudget);
      ++seconds;
    }
    now += work;
    budget.WaitStarts(now);
    const double tick = refresh > 0 ? refresh : kBudget;
    now = std::ceil(now / tick - 1e-9) * tick;  // the display's refresh, or the cap's next slot
  }
  // Frames of `work` seconds for `n` judged seconds.
  void Run(double work, int n) {
    for (const int until = seconds + n; seconds < until;) Frame(work);
  }
};

}  // namespace

TEST(FrameBudget, TheWaitForTheDisplayIsNotTheFramesWork) {
  struct Case {
    const char* what;
    double refresh, workMs;
  } cases[] = {
      {"60 Hz display, 9 ms frames", 1.0 / 60, 9},
      {"60 Hz display, 12 ms frames", 1.0 / 60, 12},
      {"a 50 Hz display: frames missed, but not by their work", 1.0 / 50, 9},
      {"a 30 Hz display", 1.0 / 30, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindow w;
    w.refresh = c.refresh;
    w.Run(c.workMs / 1000, 30);
    EXPECT_EQ(w.budget.Level(), 3) << "the quality holds";
    EXPECT_NEAR(w.budget.LastSecond().medianBusy * 1000, c.workMs, 0.01) << "the frame's own work";
    EXPECT_NEAR(w.budget.LastSecond().meanWait * 1000, 1000 * c.refresh - c.workMs, 0.1) << "the rest is waiting";
  }
}

TEST(FrameBudget, StepsDownOnlyWhileFramesAreMissedByTheirWorkAndBackUpWhenThereIsRoom) {
  FakeWindow w;
  struct Step {
    int seconds;
    double workMs;
    int level;  // after those seconds
  } steps[] = {
      {1, 30, 3},   // the first second is not judged
      {1, 30, 3},   // one second of missed frames is a moment's load
      {1, 12, 3},   // (it fits again)
      {1, 30, 3},
      {1, 30, 2},   // two in a row: down (3 waits 10 s)
      {1, 25, 2},   // the second after a change is not judged
      {2, 25, 1},   // still missing frames: down again (2 waits 20 s)
      {1, 14, 1},   // (settling)
      {3, 14, 1},   // fits, no room to go up
      {1, 15, 1},   // 15 ms: no frame missed, yet no room either
      {14, 8, 1},   // room, but 2 was too slow 20 s ago
      {1, 8, 2},    // its wait is over: tried again
      {1, 8, 2},    // (settling)
      {1, 8, 3},    // and on up to the top
      {5, 8, 3},    // never above it
      {2, 30, 2},   // 3 too slow again: now it waits 40 s
      {39, 8, 2},
      {1, 8, 3},
  };
  for (const Step& s : steps) {
    w.Run(s.workMs / 1000, s.seconds);
    EXPECT_EQ(w.budget.Level(), s.level) << "after " << s.seconds << " s of " << s.workMs << " ms frames";
  }
  w.Run(0.1, 20);
  EXPECT_EQ(w.budget.Level(), 0) << "never below the plain picture";
}

TEST(FrameBudget, AHitchInASecondOfFittingFramesStepsNothingDown) {
  FakeWindow w;
  w.Run(0.010, 3);
  for (int i = 0; i < 3; ++i) {
    w.Frame(0.5);  // a scene loading
    w.Run(0.010, 1);
  }
  EXPECT_EQ(w.budget.Level(), 3);
}

TEST(FrameBudget, ReportsEachSecond) {
  FrameBudget b(3);
  int frames = 1;
  while (!b.Add(0.02, 0.015, 0.01)) ++frames;
  const FrameBudget::Second& s = b.LastSecond();
  EXPECT_EQ(s.frames, frames);
  EXPECT_GE(s.seconds, 1.0);
  EXPECT_NEAR(s.medianBusy, 0.015, 1e-9);
  EXPECT_NEAR(s.worstFrame, 0.02, 1e-9);
  EXPECT_NEAR(s.meanDraw, 0.01, 1e-9);
  EXPECT_NEAR(s.meanWait, 0.005, 1e-9);
  EXPECT_EQ(FrameBudget::Missed(s, kBudget), 10) << "50 frames in 60 slots";
  EXPECT_FALSE(b.Add(0.02, 0.015, 0.01)) << "a new second begins";
}
