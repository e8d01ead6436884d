/*
 * Gathers frame times into seconds and turns each second's median working time into a quality
 * level. Add fills last_ when a second completes and Judge reads it; Judge belongs once after each
 * completed second, because its settle and wait counters count calls.
 */
#include "engine/render/FrameBudget.h"

#include <algorithm>

namespace engine {

FrameBudget::FrameBudget(int top) : top_(top), level_(top), tooSlow_(top + 1) {}

bool FrameBudget::Add(double periodSeconds, double busySeconds, double drawSeconds) {
  busy_.push_back(std::clamp(busySeconds, 0.0, periodSeconds));
  seconds_ += periodSeconds;
  worst_ = std::max(worst_, periodSeconds);
  draw_ += drawSeconds;
  if (seconds_ < 1.0) return false;
  std::vector<double> sorted = busy_;
  // Only the middle element needs its final place, so a full sort is not needed.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  last_.frames = static_cast<int>(busy_.size());
  last_.seconds = seconds_;
  last_.medianBusy = sorted[sorted.size() / 2];
  last_.worstFrame = worst_;
  last_.meanDraw = draw_ / static_cast<double>(busy_.size());
  busy_.clear();
  seconds_ = worst_ = draw_ = 0;
  return true;
}

int FrameBudget::Judge(double budgetSeconds) {
  if (last_.frames == 0) return level_;
  if (settle_ > 0) {  // the first second, or the one after a change: it pays for the change itself
    --settle_;
    if (wait_ > 0) --wait_;
    return level_;
  }
  if (last_.medianBusy > budgetSeconds * 1.05) {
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
  if (last_.medianBusy < budgetSeconds * 0.6 && level_ < top_) {
    // With level 3 marked too slow, level 1 may rise to 2 at once, but 2 stays until wait_ reaches
    // zero.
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
