/*
 * Drives position, rotation and scale toward a marker with three parallel tweens. CreateTween
 * keeps the rotation and scale runs here and returns the move run, which the overrides reach as
 * currTween. Stop, Kill and Pause therefore handle all three together.
 */
#include "toolkit/ui/TransformTween.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Brassworks::Tweens {

namespace {
engine::Transform& Marker(const engine::Ref<engine::Transform>& m, const char* which, const engine::Component& c) {
  if (!m) throw engine::Error(std::string("TransformTween on '") + c.GetSceneObject().Path() + "' has no '" + which +
                              "' marker");
  return *m;
}
}  // namespace

void TransformTween::ResetValue(bool straight) {
  // Only the marker for the chosen direction is looked up. It must exist even when all three flags
  // are off, since the lookup throws otherwise.
  engine::Transform& marker = straight ? Marker(start, "start", *this) : Marker(end, "end", *this);
  engine::Transform& own = GetTransform();
  if (needMove) own.SetPosition(marker.Position());
  if (needRotate) own.SetRotation(marker.Rotation());
  if (needScale) own.SetLocalScale(marker.LocalScale());
}

// One playing run out of the three is enough to block interruption, unless canBeInterrupted is
// set.
bool TransformTween::Uninterruptible() const {
  if (canBeInterrupted) return false;
  const engine::TweenPtr& run = currTween;
  for (const auto* t : {&run, &rotationTween.value, &scaleTween.value})
    if (*t && (*t)->IsPlaying()) return true;
  return false;
}

engine::TweenPtr TransformTween::CreateTween(bool straight) {
  // A missing marker throws here, before the old rotation and scale runs are killed.
  engine::Transform& marker = straight ? Marker(end, "end", *this) : Marker(start, "start", *this);
  engine::Transform& own = GetTransform();
  for (auto* t : {&rotationTween.value, &scaleTween.value})
    if (*t) {
      (*t)->Kill();
      t->reset();
    }
  // The move runs on the local position toward the marker's world position seen from this
  // transform's parent, so markers anywhere in the hierarchy give the place a reset gives.
  const engine::Vector3 goal =
      own.Parent() ? own.Parent()->InverseTransformPoint(marker.Position()) : marker.Position();
  // The base receives just the move run as the return value, so these two are stored and
  // configured here. Under an unrotated, unscaled parent at x = 10, a marker at x = 12 gives the
  // move a local goal of 2.
  rotationTween = engine::Tweens::Rotate(own, marker.EulerAngles(), duration, engine::RotateMode::FastBeyond360);
  scaleTween = engine::Tweens::Scale(own, marker.LocalScale(), duration);
  Configure(**rotationTween);
  Configure(**scaleTween);
  return engine::Tweens::LocalMove(own, goal, duration);
}

// Rewinds the runs but keeps their handles, whereas Kill also empties them.
void TransformTween::Stop() {
  engine::TweenPtr& run = currTween;
  for (auto* t : {&run, &rotationTween.value, &scaleTween.value})
    if (*t) (*t)->Rewind();
}

void TransformTween::Kill() {
  engine::TweenPtr& run = currTween;
  for (auto* t : {&run, &rotationTween.value, &scaleTween.value})
    if (*t) {
      (*t)->Kill();
      t->reset();
    }
}

void TransformTween::Pause() {
  engine::TweenPtr& run = currTween;
  for (auto* t : {&run, &rotationTween.value, &scaleTween.value})
    if (*t) (*t)->Pause();
}

void TransformTween::OnCompleted() {
  // The side runs are released before the base handles completion, so a run created from there
  // starts with empty handles and is not cleared afterwards.
  rotationTween->reset();
  scaleTween->reset();
  AbstractTween::OnCompleted();
}

SALVO_COMPONENT(TransformTween) {
  t.Base<AbstractTween>();
  t.Field("needMove", &TransformTween::needMove);
  t.Field("needRotate", &TransformTween::needRotate);
  t.Field("needScale", &TransformTween::needScale);
  t.Field("start", &TransformTween::start).Required();
  t.Field("end", &TransformTween::end).Required();
}

}  // namespace Brassworks::Tweens
