#include "engine/render/FrameBudget.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kMissedShare = 0.1;  // of a second's slots, for the second to count as missing frames
constexpr double kOwnWorkShare = 0.75;  // of the budget, for the misses to be the frames' own
constexpr double kRoomShare = 0.6;  // of the budget: room for the next level up
constexpr int kSlowSecondsToStep = 2;
}  // namespace

FrameBudget::FrameBudget(int top) : top_(top), level_(top), tooSlow_(top + 1) {}

bool FrameBudget::FrameStarts(double now, double drawSeconds) {
  const double start = frameStart_, waitFrom = waitStart_;
  frameStart_ = now;
  waitStart_ = -1;
  if (start < 0 || now <= start) return false;
  const double period = now - start;
  // A frame without a wait mark worked the whole period.
  const double busy = waitFrom >= start ? waitFrom - start : period;
  return Add(period, busy, drawSeconds);
}

void FrameBudget::WaitStarts(double now) { waitStart_ = now; }

bool FrameBudget::Add(double periodSeconds, double busySeconds, double drawSeconds) {
  const double busy = std::clamp(busySeconds, 0.0, periodSeconds);
  busy_.push_back(busy);
  seconds_ += periodSeconds;
  worst_ = std::max(worst_, periodSeconds);
  draw_ += drawSeconds;
  waited_ += periodSeconds - busy;
  if (seconds_ < 1.0) return false;
  std::vector<double> sorted = busy_;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double n = static_cast<double>(busy_.size());
  last_.frames = static_cast<int>(busy_.size());
  last_.seconds = seconds_;
  last_.medianBusy = sorted[sorted.size() / 2];
  last_.worstFrame = worst_;
  last_.meanDraw = draw_ / n;
  last_.meanWait = waited_ / n;
  busy_.clear();
  seconds_ = worst_ = draw_ = waited_ = 0;
  return true;
}

int FrameBudget::Missed(const Second& s, double budgetSeconds) {
  if (budgetSeconds <= 0) return 0;
  const int slots = static_cast<int>(std::floor(s.seconds / budgetSeconds + 0.5));
  return std::max(0, slots - s.frames);
}

int FrameBudget::Judge(double budgetSeconds) {
  if (last_.frames == 0) return level_;
  if (settle_ > 0) {  // the first second, or the one after a change: it pays for the change itself
    --settle_;
    if (wait_ > 0) --wait_;
    return level_;
  }
  const int slots = std::max(1, static_cast<int>(std::floor(last_.seconds / budgetSeconds + 0.5)));
  const bool missing = Missed(last_, budgetSeconds) > kMissedShare * slots;
  const bool ownWork = last_.medianBusy > kOwnWorkShare * budgetSeconds;
  slowSeconds_ = missing && ownWork ? slowSeconds_ + 1 : 0;
  if (slowSeconds_ >= kSlowSecondsToStep) {
    slowSeconds_ = 0;
    if (level_ > 0) {
      tooSlow_ = level_;
      wait_ = backoff_;
      backoff_ = std::min(backoff_ * 2, 160);
      --level_;
      settle_ = 1;
    }
    return level_;
  }
  if (wait_ > 0) --wait_;
  if (!missing && last_.medianBusy < kRoomShare * budgetSeconds && level_ < top_) {
    if (level_ + 1 < tooSlow_) {
      ++level_;
      settle_ = 1;
    } else if (wait_ == 0) {  // time to try the level that was too slow again
      ++level_;
      tooSlow_ = top_ + 1;
      settle_ = 1;
    }
  }
  return level_;
}

}  // namespace engine
