#pragma once
// The master limiter of a mix: a sample that would pass the ceiling (-1 dBFS) turns the gain
// down at once to keep it at the ceiling, and the gain comes back to 1 over about 0.1 s, so
// sounds that sum past full scale (a shot with a button's click) are never clipped.

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

class Limiter {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS

  explicit Limiter(int sampleRate) : release_(1.0f - std::exp(-1.0f / (0.1f * static_cast<float>(sampleRate)))) {}

  // Limits interleaved frames of `channels` samples in place.
  void Process(float* samples, std::size_t frames, int channels) {
    for (std::size_t f = 0; f < frames; ++f) {
      float* frame = samples + f * static_cast<std::size_t>(channels);
      float loudest = 0;
      for (int c = 0; c < channels; ++c) loudest = std::max(loudest, std::abs(frame[c]));
      gain_ += (1.0f - gain_) * release_;
      if (loudest * gain_ > kCeiling) gain_ = kCeiling / loudest;
      for (int c = 0; c < channels; ++c) frame[c] *= gain_;
    }
  }
  float Gain() const { return gain_; }

 private:
  float release_;
  float gain_ = 1.0f;
};

}  // namespace engine
