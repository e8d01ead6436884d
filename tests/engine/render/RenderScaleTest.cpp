// The drawing size chosen by measured frame time: the ladder from the full screen down to its
// floor, slow seconds stepping down, fitting ones trying the step above only after its wait.
#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// A second of frames at `periodMs`; with `hitch` one of them takes half a second.
bool Second(RenderScale& r, double periodMs, bool hitch = false) {
  bool changed = hitch && r.Add(0.5, kBudget);
  double sum = hitch ? 0.5 : 0;
  while (sum < 1.0) {
    sum += periodMs / 1000;
    changed = r.Add(periodMs / 1000, kBudget) || changed;
  }
  return changed;
}

}  // namespace

TEST(RenderScale, LadderRunsFromTheFullScreenToItsFloorSharpnessFirst) {
  struct Case {
    double ratio;
    int steps;
    double floorRatio;  // pixels per point at the last step
  } cases[] = {{1, 4, 1.0}, {2, 6, 1.5}, {3, 9, 1.5}, {1.25, 4, 1.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const auto steps = RenderScale::Ladder(c.ratio, 3);
    ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
    EXPECT_DOUBLE_EQ(steps.front().scale, 1.0);
    EXPECT_EQ(steps.front().quality, 3);
    EXPECT_EQ(steps[1].quality, 2);  // multisampling goes before any pixel
    EXPECT_NEAR(steps.back().scale * c.ratio, c.floorRatio, 1e-9);
    EXPECT_EQ(steps.back().quality, 0);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      EXPECT_LE(steps[i].scale, steps[i - 1].scale);
      EXPECT_LE(steps[i].quality, steps[i - 1].quality);
      EXPECT_TRUE(steps[i].scale < steps[i - 1].scale || steps[i].quality < steps[i - 1].quality);
      if (steps[i].quality > 0) {
        EXPECT_GE(steps[i].scale * c.ratio, std::min(c.ratio, 2.0) - 1e-9);
      }
    }
  }
  EXPECT_EQ(RenderScale::Ladder(0, 3).size(), RenderScale::Ladder(1, 3).size());  // no ratio: one per point
}

TEST(RenderScale, SlowSecondsStepDownAndAFittingStepIsRetriedAfterAGrowingWait) {
  RenderScale r(3, 3);
  EXPECT_FALSE(Second(r, 40));  // the first second is not judged
  EXPECT_TRUE(Second(r, 40));
  EXPECT_EQ(r.Index(), 1);
  EXPECT_FALSE(Second(r, 40));  // the one after a change is not judged
  EXPECT_TRUE(Second(r, 40));
  EXPECT_EQ(r.Index(), 2);
  // Fitting seconds until the step above is tried again: its wait counts from its failure.
  const auto secondsUntilUp = [&r] {
    int n = 1;
    while (!Second(r, 16.6) && n < 400) ++n;
    return n;
  };
  EXPECT_EQ(secondsUntilUp(), 10);  // 10 s (the settling second among them)
  EXPECT_EQ(r.Index(), 1);
  EXPECT_FALSE(Second(r, 20));  // settling
  EXPECT_TRUE(Second(r, 20));   // too slow again: down, and step 1 now waits 20 s
  EXPECT_EQ(r.Index(), 2);
  EXPECT_EQ(secondsUntilUp(), 20);
  EXPECT_EQ(r.Index(), 1);
  EXPECT_NEAR(r.MedianPeriod(), 0.0166, 1e-9);
}

TEST(RenderScale, AHitchDoesNotCountAndTheLastStepStays) {
  RenderScale r(2, 3);
  Second(r, 16.6);
  EXPECT_FALSE(Second(r, 16.6, true));
  EXPECT_EQ(r.Index(), 0);
  for (int s = 0; s < 30; ++s) Second(r, 100);
  EXPECT_EQ(r.Index(), r.Steps() - 1);
  EXPECT_NEAR(r.Current().scale * 2, 1.5, 1e-9);
  EXPECT_FALSE(r.Add(0, kBudget));  // a period of nothing is not a frame
}

TEST(RenderScale, ANewPixelRatioKeepsThePixelsPerPointNearest) {
  RenderScale r(3, 3);
  for (int s = 0; s < 12; ++s) Second(r, 40);  // down to the steps near 2 pixels per point and below
  const double drawn = r.Current().scale * 3;
  r.SetPixelRatio(2);
  EXPECT_NEAR(r.Current().scale * 2, std::min(2.0, drawn), 0.2);
  EXPECT_LE(r.Current().scale, 1.0);
}
