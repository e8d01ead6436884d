/*
 * Advances a play time each frame and hands it to the binding, which does the posing; Play and
 * Stop only change the state that OnAfterFrame reads.
 */
#include "engine/anim/LegacyAnimation.h"

#include "engine/assets/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

SALVO_COMPONENT(LegacyAnimation) {
  t.Field("clip", &LegacyAnimation::clip_);
  t.Field("playAutomatically", &LegacyAnimation::playAutomatically_);
}

bool LegacyAnimation::Play() {
  if (!clip_) return false;
  playing_ = true;
  time_ = 0;
  return true;
}

void LegacyAnimation::Stop() { playing_ = false; }

void LegacyAnimation::OnFirstFrame() {
  if (playAutomatically_ && !playing_) Play();
}

// Poses before testing for the end, so the last pose is applied. With a length of 1, a step from
// 0.98 to 1.03 poses at 1, then stops; PlayTime stays 1.03.
void LegacyAnimation::OnAfterFrame() {
  if (!playing_ || !clip_) return;
  time_ += Time::DeltaTime();
  binding_.Apply(clip_.Shared(), GetTransform(), time_);
  if (!clip_->Loop() && time_ >= clip_->Length()) playing_ = false;
}

}  // namespace engine
