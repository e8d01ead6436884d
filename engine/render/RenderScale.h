#pragma once
// The drawing size chosen by measured frame time, for screens with many pixels per point (a
// phone at pixel ratio 3 has nine pixels to draw for each point): a ladder of steps from the
// full screen at full quality down to a floor, each a share of the screen's pixels per side and
// a quality level. The picture's sharpness goes first where it shows least: multisampling off at
// the full size, then the size down to two pixels per point, then the remaining quality levels,
// then the size down to the floor of 1.5 pixels per point but never below one. Never above the
// screen. The step sizes the scene only: the interface is drawn at the screen's full size
// (RenderSettings::renderScale).
//
// Frames are judged a second at a time by their median period (in a browser the drawing runs in
// another process: the period is what can be measured): over the budget by more than 5 % the
// next step down is taken; a second that fits tries the step above again once its wait is over
// (10 s after it proved too slow, twice as long after each further failure, at most 160 s). The
// first second, and the one after each change, are not judged.

#include <vector>

namespace engine {

class RenderScale {
 public:
  struct Step {
    double scale;  // share of the screen's pixels per side, 0 < scale <= 1
    int quality;   // the picture's quality level
  };
  // The steps for `pixelRatio` pixels per point, best first, quality from `topQuality` down to 0.
  static std::vector<Step> Ladder(double pixelRatio, int topQuality);

  RenderScale(double pixelRatio, int topQuality);

  // Adds a frame's period; true when it completed a second that changed the step.
  bool Add(double periodSeconds, double budgetSeconds);
  const Step& Current() const { return ladder_[index_]; }
  int Index() const { return index_; }
  int Steps() const { return static_cast<int>(ladder_.size()); }
  // The last judged second's median frame period.
  double MedianPeriod() const { return median_; }
  double PixelRatio() const { return ratio_; }
  // The screen's pixel ratio changed (zoom, another screen): a new ladder, at the step nearest
  // the current number of pixels per point.
  void SetPixelRatio(double pixelRatio);

 private:
  void Change(int index);

  double ratio_;
  int top_;
  std::vector<Step> ladder_;
  int index_ = 0;
  std::vector<double> retryAt_;  // per step: the clock time before which it is not tried again
  std::vector<double> backoff_;  // per step: the wait after its next failure
  std::vector<double> periods_;
  double second_ = 0, clock_ = 0, median_ = 0;
  int settle_ = 1;
};

}  // namespace engine
