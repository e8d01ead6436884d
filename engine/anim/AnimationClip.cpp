/*
 * Checks an animation clip's curves and computes their values at a given time. Curves come from
 * the asset's fields or from AddCurve; OnLoaded then validates them, turns each property name into
 * an enum value and settles the clip's length. Sample relies on that pass: it needs at least one
 * key per curve, keys in time order and an entry in properties_ for the curve. Curves changed
 * afterwards need another OnLoaded or Finish before they are sampled.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/assets/FieldJson.h"
#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

SALVO_RECORD(Keyframe) {
  t.Field("time", &Keyframe::time);
  t.Field("value", &Keyframe::value);
}

SALVO_RECORD(AnimationCurve) {
  t.Field("path", &AnimationCurve::path);
  t.Field("property", &AnimationCurve::property);
  t.Field("keys", &AnimationCurve::keys);
}

SALVO_ASSET(AnimationClip) {
  t.Field("length", &AnimationClip::length_);
  t.Field("loop", &AnimationClip::loop_);
  t.Field("curves", &AnimationClip::curves_);
}

// The returned reference lasts only until the next AddCurve, which may move the curves; fill in
// the keys before adding another.
AnimationCurve& AnimationClip::AddCurve(std::string path, std::string property) {
  curves_.push_back(AnimationCurve{std::move(path), std::move(property), {}});
  return curves_.back();
}

// For clips built in code: runs the same checks as loading, but rethrows a field error with the
// clip's name in the message.
void AnimationClip::Finish() {
  try {
    OnLoaded();
  } catch (const FieldError& e) {
    throw Error(fmt::format("animation clip '{}', field '{}': {}", Name(), e.Field(), e.what()));
  }
}

// Rebuilds properties_ from empty, one entry per curve at the same index, so it can be run again.
// A throw part way leaves the list shorter than curves_, and the clip must not be sampled then.
void AnimationClip::OnLoaded() {
  properties_.clear();
  float last = 0;
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    const AnimationCurve& c = curves_[i];
    const std::string where = fmt::format("curves[{}]", i);
    AnimatedProperty p;
    if (c.property == "position") p = AnimatedProperty::Position;
    else if (c.property == "rotation") p = AnimatedProperty::Rotation;
    else if (c.property == "scale") p = AnimatedProperty::Scale;
    else if (c.property == "color") p = AnimatedProperty::Color;
    else
      throw FieldError(where + ".property",
                       fmt::format("unknown property \"{}\" (position, rotation, scale or color)", c.property));
    if (c.keys.empty()) throw FieldError(where + ".keys", "a curve needs at least one key");
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      const Keyframe& key = c.keys[k];
      const std::string kw = fmt::format("{}.keys[{}]", where, k);
      const std::size_t n = key.value.size();
      const bool ok = p == AnimatedProperty::Color ? (n == 3 || n == 4) : n == 3;
      if (!ok) throw FieldError(kw + ".value", fmt::format("{} numbers where {} are needed", n, p == AnimatedProperty::Color ? "3 or 4" : "3"));
      if (key.time < 0) throw FieldError(kw + ".time", "a key's time cannot be negative");
      // Equal times are allowed: two keys at the same time make the value jump there.
      if (k > 0 && key.time < c.keys[k - 1].time) throw FieldError(kw + ".time", "keys must be in time order");
    }
    last = std::max(last, c.keys.back().time);
    properties_.push_back(p);
  }
  if (length_ < 0) throw FieldError("length", "the length cannot be negative");
  // A length of 0 means "not set" and takes the latest key time over all curves: curves ending at
  // 0.1 and 0.4 give 0.4.
  resolvedLength_ = length_ > 0 ? length_ : last;
}

Vector4 AnimationClip::Sample(std::size_t curve, float time) const {
  const AnimationCurve& c = curves_[curve];
  auto value = [&](const Keyframe& k) {
    Vector4 v(0.0f);
    for (std::size_t i = 0; i < k.value.size() && i < 4; ++i) v[static_cast<int>(i)] = k.value[i];
    if (properties_[curve] == AnimatedProperty::Color && k.value.size() == 3) v.w = 1.0f;
    return v;
  };
  // These two returns also protect the search below: strictly between the first and last key,
  // upper_bound can yield neither begin nor end, so it - 1 is valid.
  if (time <= c.keys.front().time) return value(c.keys.front());
  if (time >= c.keys.back().time) return value(c.keys.back());
  const auto it = std::upper_bound(c.keys.begin(), c.keys.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float span = b.time - a.time;
  // Keys at 0 and 0.1 sampled at 0.025 give f = 0.25, so a z going from 0 to -0.4 comes out as
  // -0.1.
  const float f = span > 0 ? (time - a.time) / span : 1.0f;
  return value(a) + (value(b) - value(a)) * f;
}

}  // namespace engine
