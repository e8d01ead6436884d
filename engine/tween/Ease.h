#pragma once
// Easing curves of the tweening package, stored by number in scenes and assets.

#include "engine/core/EnumRange.h"

#include <string_view>

namespace engine {

enum class Ease : int {
  Unset = 0,  // the package default (OutQuad)
  Linear = 1,
  InSine = 2, OutSine, InOutSine,
  InQuad = 5, OutQuad, InOutQuad,
  InCubic = 8, OutCubic, InOutCubic,
  InQuart = 11, OutQuart, InOutQuart,
  InQuint = 14, OutQuint, InOutQuint,
  InExpo = 17, OutExpo, InOutExpo,
  InCirc = 20, OutCirc, InOutCirc,
  InElastic = 23, OutElastic, InOutElastic,
  InBack = 26, OutBack, InOutBack,
  InBounce = 29, OutBounce, InOutBounce,
  Flash = 32, InFlash, OutFlash, InOutFlash,
};

inline constexpr int kEaseCount = 36;
// Overshoot of the back curves and amplitude of the elastic ones, unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;
// 0 lets the elastic curves take their usual period (0.3 of the run, 0.45 for in-out).
inline constexpr float kDefaultPeriod = 0.0f;

// Eased position for the normalised time t in [0, 1]. Most curves run from 0 to 1; back and
// elastic overshoot that range on the way.
//
// The flash curves blink between start (0) and end (1): `overshoot` is the number of half
// blinks (rounded up, at least 1; an even number ends back on the start), `period` in [-1, 1]
// weighs them: above 0 the blinks fade toward the end, below 0 they grow from faint to full.
// Flash moves at constant speed, InFlash accelerates within each half blink, OutFlash
// decelerates and InOutFlash does both.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);

// Whether a stored number is a known easing code.
bool IsEaseCode(int code);
std::string_view EaseName(Ease ease);

}  // namespace engine

SALVO_ENUM_RANGE(engine::Ease, engine::Ease::Unset, engine::Ease::InOutFlash);
