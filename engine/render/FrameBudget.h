#pragma once
// The frame-time readout and the choice of the picture's quality by measured frame time.
//
// Each frame brings its period (from its start to the next frame's start) and its own work: the
// time from its start until it hands its picture to the display. What follows — the display's
// swap (a wait for the screen's refresh where there is one) and the frame cap's sleep — is
// not the frame's work and is not counted: a frame that waits for the screen is not slow.
// FrameStarts and WaitStarts take these marks on any clock (tests drive a fake one).
//
// Frames are gathered a second at a time. A second misses frames when fewer came than the
// target rate's slots in it by more than 10 %. The quality steps down a level only after two
// judged seconds in a row that missed frames while the frames' own work (its median) took more
// than 75 % of the budget (one period of the target rate), so a display that cannot keep up, or
// a moment's hitch, steps nothing down. It steps back up when a second without missed frames
// worked under 60 % of the budget. A level that proved too slow is tried again only after a
// wait (10 s, then twice as long after every further failure, at most 160 s), so a heavy moment
// (a building coming down) lowers the quality and a calm one later brings it back without
// see-sawing. The first second, and the second after each change, are not judged (they pay for
// the start or for the change itself: the driver makes its shaders for the new settings then).

#include <vector>

namespace engine {

class FrameBudget {
 public:
  // Levels from 0 to `top` (RenderSettings::kFullQuality); starts at `top`.
  explicit FrameBudget(int top);

  struct Second {
    int frames = 0;
    double seconds = 0;      // their periods added up
    double medianBusy = 0;   // the median of the frames' own work
    double worstFrame = 0;   // the longest period
    double meanDraw = 0;     // mean drawing time (the renderer's part)
    double meanWait = 0;     // mean time of a frame not its own work (display, frame cap)
  };
  // The marks of one frame on a clock in seconds: its work starts (the previous frame's wait
  // is over), then its wait starts (the picture goes to the display). FrameStarts closes the
  // frame before it, with that frame's drawing time, and returns Add's result for it.
  bool FrameStarts(double now, double drawSeconds);
  void WaitStarts(double now);

  // Adds a frame; true when it completed a second (read it with LastSecond()).
  bool Add(double periodSeconds, double busySeconds, double drawSeconds);
  const Second& LastSecond() const { return last_; }

  // The level for the frames after the second just completed, held against `budgetSeconds`.
  int Judge(double budgetSeconds);
  int Level() const { return level_; }
  // Frames the last second missed at this budget: its slots less the frames that came.
  static int Missed(const Second& s, double budgetSeconds);
  // The lowest level found too slow (top + 1 while none), and the seconds until it is tried again.
  int TooSlowFrom() const { return tooSlow_; }
  int RetryIn() const { return wait_; }

 private:
  int top_, level_, tooSlow_;
  int wait_ = 0, backoff_ = 10;
  int settle_ = 1;  // seconds left unjudged (a scene's first, and each after a change)
  int slowSeconds_ = 0;  // judged seconds in a row that missed frames by their own work
  std::vector<double> busy_;
  double seconds_ = 0, worst_ = 0, draw_ = 0, waited_ = 0;
  Second last_;
  double frameStart_ = -1, waitStart_ = -1;
};

}  // namespace engine
