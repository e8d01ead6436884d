#include "engine/tween/Ease.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kHalfPi = Pi * 0.5f;
constexpr float kTwoPi = Pi * 2.0f;

float PowIn(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float PowOut(float t, int n) { return 1.0f - std::pow(1.0f - t, static_cast<float>(n)); }
float PowInOut(float t, int n) {
  if (t < 0.5f) return std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n));
  return 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) * 0.5f;
}

// Four parabolas of equal steepness that meet at 1. n is d squared, so the first reaches 1 at t =
// 1 / d; the later ones are centred on 1.5 / d, 2.25 / d and 2.625 / d, where they dip to 0.75,
// 0.9375 and 0.984375.
float BounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Phase shift of the elastic sine for amplitude a and period p (a below 1 is taken as 1).
void ElasticShape(float& a, float p, float& s) {
  // Both branches choose s so that a * sin(s * 2pi / p) is 1, which makes the wave meet its end
  // value. a changes in the caller too, so this has to run before the caller uses it.
  if (a < 1.0f) {
    a = 1.0f;
    s = p / 4.0f;
  } else {
    s = p / kTwoPi * std::asin(1.0f / a);
  }
}

float ElasticIn(float t, float a, float p) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (p == 0.0f) p = 0.3f;
  float s;
  ElasticShape(a, p, s);
  t -= 1.0f;
  return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

float ElasticOut(float t, float a, float p) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (p == 0.0f) p = 0.3f;
  float s;
  ElasticShape(a, p, s);
  return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float ElasticInOut(float t, float a, float p) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (p == 0.0f) p = 0.45f;
  float s;
  ElasticShape(a, p, s);
  // Time now runs from -1 to 1: the negative half grows like ElasticIn and the rest settles like
  // ElasticOut, each at half height, meeting at 0.5.
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
  return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

// One half blink of the flash curves: position within the half blink u in [0, 1] eased by
// the curve's own shape (0 linear, 1 in, 2 out, 3 in-out).
float FlashShape(float u, int shape) {
  switch (shape) {
    case 1: return u * u;
    case 2: return 1.0f - (1.0f - u) * (1.0f - u);
    case 3: return PowInOut(u, 2);
    default: return u;
  }
}

float FlashCurve(float t, float overshoot, float period, int shape) {
  if (t <= 0.0f) return 0.0f;
  // The small subtraction keeps a rounding excess such as 4.00005 from adding a fifth half blink.
  const int steps = std::max(1, static_cast<int>(std::ceil(overshoot - 1e-4f)));
  const float scaled = std::min(t, 1.0f) * static_cast<float>(steps);
  int index = std::min(steps - 1, static_cast<int>(std::floor(scaled)));  // 0-based half blink
  float u = scaled - static_cast<float>(index);
  if (t >= 1.0f) {
    index = steps - 1;
    u = 1.0f;
  }
  const float rising = FlashShape(u, shape);
  // Even half blinks go up and odd ones come back down, so an even count ends on 0.
  const float value = (index % 2 == 0) ? rising : 1.0f - rising;
  const float p = std::clamp(period, -1.0f, 1.0f);
  float weight = 1.0f;
  // The weight is fixed within a half blink. With 4 steps, period 1 gives 1, 0.75, 0.5, 0.25 and
  // period -1 gives the same numbers in reverse.
  if (p > 0.0f) weight = 1.0f - p * static_cast<float>(index) / static_cast<float>(steps);
  if (p < 0.0f) weight = 1.0f + p * static_cast<float>(steps - 1 - index) / static_cast<float>(steps);
  return value * weight;
}

// Indexed by the number of the enum value, so the order here must follow Ease.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",     "Linear",     "InSine",      "OutSine",    "InOutSine",   "InQuad",     "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",    "InOutCubic", "InQuart",     "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",  "InExpo",     "OutExpo",     "InOutExpo",  "InCirc",
    "OutCirc",   "InOutCirc",  "InElastic",   "OutElastic", "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",   "OutBounce",   "InOutBounce", "Flash",      "InFlash",    "OutFlash",
    "InOutFlash"};

}  // namespace

bool IsEaseCode(int code) { return code >= 0 && code < kEaseCount; }

std::string_view EaseName(Ease ease) {
  const int c = static_cast<int>(ease);
  return IsEaseCode(c) ? kNames[static_cast<std::size_t>(c)] : std::string_view("?");
}

float Evaluate(Ease ease, float t, float overshoot, float period) {
  switch (ease) {
    case Ease::Unset: return Evaluate(Ease::OutQuad, t, overshoot, period);
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(Pi * t) - 1.0f);
    case Ease::InQuad: return PowIn(t, 2);
    case Ease::OutQuad: return PowOut(t, 2);
    case Ease::InOutQuad: return PowInOut(t, 2);
    case Ease::InCubic: return PowIn(t, 3);
    case Ease::OutCubic: return PowOut(t, 3);
    case Ease::InOutCubic: return PowInOut(t, 3);
    case Ease::InQuart: return PowIn(t, 4);
    case Ease::OutQuart: return PowOut(t, 4);
    case Ease::InOutQuart: return PowInOut(t, 4);
    case Ease::InQuint: return PowIn(t, 5);
    case Ease::OutQuint: return PowOut(t, 5);
    case Ease::InOutQuint: return PowInOut(t, 5);
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t)));
      return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f))) + 1.0f);
    case Ease::InElastic: return ElasticIn(t, overshoot, period);
    case Ease::OutElastic: return ElasticOut(t, overshoot, period);
    case Ease::InOutElastic: return ElasticInOut(t, overshoot, period);
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s = overshoot * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return (1.0f - BounceOut(1.0f - 2.0f * t)) * 0.5f;
      return BounceOut(2.0f * t - 1.0f) * 0.5f + 0.5f;
    case Ease::Flash: return FlashCurve(t, overshoot, period, 0);
    case Ease::InFlash: return FlashCurve(t, overshoot, period, 1);
    case Ease::OutFlash: return FlashCurve(t, overshoot, period, 2);
    case Ease::InOutFlash: return FlashCurve(t, overshoot, period, 3);
  }
  return t;  // an unknown code moves linearly
}

}  // namespace engine
