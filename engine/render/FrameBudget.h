#pragma once
// The frame-time readout and the choice of the picture's quality by measured frame time.
//
// Frames are gathered a second at a time. Each frame brings its whole period and the part of it
// spent working (its period less the time the frame cap slept). At the end of a second its
// median working time is held against the frame budget (one period of the target frame rate):
// over the budget by more than 5 %, the quality steps down a level; under 60 % of it,
// it steps up again. A level that proved too slow is tried again only after a wait (10 s, then
// twice as long after every further failure, at most 160 s), so a heavy moment (a building
// coming down) lowers the quality and a calm one later brings it back without see-sawing. The
// median, so that a hitch (a scene loading) does not count; the first second, and the second
// after each change, are not judged (they pay for the start or for the change itself: the
// driver makes its shaders for the new settings then).

#include <vector>

namespace engine {

class FrameBudget {
 public:
  // Levels from 0 to `top` (RenderSettings::kFullQuality); starts at `top`.
  explicit FrameBudget(int top);

  struct Second {
    int frames = 0;
    double seconds = 0;      // their periods added up
    double medianBusy = 0;   // the median working time
    double worstFrame = 0;   // the longest period
    double meanDraw = 0;     // mean drawing time (the renderer's part)
  };
  // Adds a frame; true when it completed a second (read it with LastSecond()).
  bool Add(double periodSeconds, double busySeconds, double drawSeconds);
  const Second& LastSecond() const { return last_; }

  // The level for the frames after the second just completed, held against `budgetSeconds`.
  int Judge(double budgetSeconds);
  int Level() const { return level_; }
  // The lowest level found too slow (top + 1 while none), and the seconds until it is tried again.
  int TooSlowFrom() const { return tooSlow_; }
  int RetryIn() const { return wait_; }

 private:
  int top_, level_, tooSlow_;
  int wait_ = 0, backoff_ = 10;
  int settle_ = 1;  // seconds left unjudged (a scene's first, and each after a change)
  std::vector<double> busy_;
  double seconds_ = 0, worst_ = 0, draw_ = 0;
  Second last_;
};

}  // namespace engine
