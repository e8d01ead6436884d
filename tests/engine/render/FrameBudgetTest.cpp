// The quality chosen by measured frame time: slow seconds step it down, fast ones up again,
// a level that proved too slow only after a growing wait, and a hitch inside a second does not
// count.
#include "engine/render/FrameBudget.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// A second of frames each working `busy` seconds at a period of max(busy, budget); `hitch`
// makes one frame of it take half a second.
void Second(FrameBudget& b, double busy, bool hitch = false) {
  const double period = std::max(busy, kBudget);
  bool done = hitch && b.Add(0.5, 0.5, 0.5);
  while (!done) done = b.Add(period, busy, busy * 0.8);
}

}  // namespace

TEST(FrameBudget, FollowsTheFrameTimeWithAWaitBeforeRetryingALevelTooSlow) {
  FrameBudget b(3);
  EXPECT_EQ(b.Level(), 3);
  struct Step {
    int seconds;
    double busyMs;
    bool hitch;
    int level;  // after those seconds
  } steps[] = {
      {1, 30, false, 3},   // the first second is not judged
      {1, 30, false, 2},   // too slow: down (3 waits 10 s)
      {1, 25, false, 2},   // the second after a change is not judged
      {1, 25, false, 1},   // still too slow: down again (2 waits 20 s)
      {1, 12, false, 1},   // (settling)
      {1, 16, true, 1},    // a half-second hitch among fitting frames is not judged slow
      {17, 8, false, 1},   // well within, but 2 was too slow 20 s ago
      {1, 8, false, 2},    // its wait is over: tried again
      {1, 8, false, 2},    // (settling)
      {1, 8, false, 3},    // and on up to the top
      {5, 8, false, 3},    // never above it
      {1, 30, false, 2},   // 3 too slow again: now it waits 40 s
      {39, 8, false, 2},
      {1, 8, false, 3},
  };
  for (const Step& s : steps) {
    for (int i = 0; i < s.seconds; ++i) {
      Second(b, s.busyMs / 1000, s.hitch);
      b.Judge(kBudget);
    }
    EXPECT_EQ(b.Level(), s.level) << "after " << s.seconds << " s of " << s.busyMs << " ms frames";
  }
  for (int i = 0; i < 10; ++i) {
    Second(b, 0.1);
    b.Judge(kBudget);
  }
  EXPECT_EQ(b.Level(), 0) << "never below the plain picture";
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
  EXPECT_FALSE(b.Add(0.02, 0.015, 0.01)) << "a new second begins";
}
