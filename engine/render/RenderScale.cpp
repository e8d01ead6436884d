#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kStep = 0.85;        // each size step keeps 85 % per side (about 72 % of the pixels)
constexpr double kSharpRatio = 2.0;   // pixels per point kept while quality levels remain
constexpr double kFloorRatio = 1.5;   // the fewest pixels per point drawn
}  // namespace

std::vector<RenderScale::Step> RenderScale::Ladder(double pixelRatio, int topQuality) {
  const double d = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
  std::vector<Step> steps{{1.0, topQuality}};
  int q = topQuality;
  if (q > 0) steps.push_back({1.0, --q});
  double r = d;
  while (r * kStep >= kSharpRatio) steps.push_back({(r *= kStep) / d, q});
  while (q > 0) steps.push_back({r / d, --q});
  const double floor = std::max(1.0, std::min(d, kFloorRatio));
  while (r * kStep >= floor) steps.push_back({(r *= kStep) / d, 0});
  if (r > floor * 1.001) steps.push_back({floor / d, 0});
  return steps;
}

RenderScale::RenderScale(double pixelRatio, int topQuality)
    : ratio_(pixelRatio), top_(topQuality), ladder_(Ladder(pixelRatio, topQuality)) {
  retryAt_.assign(ladder_.size(), 0);
  backoff_.assign(ladder_.size(), 10);
}

void RenderScale::Change(int index) {
  index_ = index;
  settle_ = 1;
}

bool RenderScale::Add(double period, double budget) {
  if (!(period > 0) || !std::isfinite(period)) return false;
  periods_.push_back(period);
  second_ += period;
  if (second_ < 1.0) return false;
  clock_ += second_;
  second_ = 0;
  auto mid = periods_.begin() + static_cast<std::ptrdiff_t>(periods_.size() / 2);
  std::nth_element(periods_.begin(), mid, periods_.end());
  median_ = *mid;
  periods_.clear();
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  const int last = Steps() - 1;
  if (median_ > budget * 1.05) {
    if (index_ == last) return false;
    retryAt_[index_] = clock_ + backoff_[index_];
    backoff_[index_] = std::min(backoff_[index_] * 2, 160.0);
    Change(index_ + 1);
    return true;
  }
  if (index_ > 0 && clock_ >= retryAt_[index_ - 1]) {
    Change(index_ - 1);
    return true;
  }
  return false;
}

void RenderScale::SetPixelRatio(double pixelRatio) {
  if (pixelRatio == ratio_) return;
  const double drawn = Current().scale * ratio_;  // pixels per point now
  const int quality = Current().quality;
  ratio_ = pixelRatio;
  ladder_ = Ladder(pixelRatio, top_);
  retryAt_.assign(ladder_.size(), 0);
  backoff_.assign(ladder_.size(), 10);
  int best = 0;
  double nearest = 1e9;
  for (int i = 0; i < Steps(); ++i) {
    const double off = std::abs(ladder_[i].scale * pixelRatio - drawn) + (ladder_[i].quality == quality ? 0 : 0.01);
    if (off < nearest) nearest = off, best = i;
  }
  Change(best);
}

}  // namespace engine
