/*
 * Drives one package tween at a time for a subclass, which supplies CreateTween and ResetValue.
 * Execute replaces the held run, and the completion callback leads back to OnCompleted, which
 * clears it. The pointer currTween and the flag incomplete_ carry the state between these calls.
 * Stop and Pause keep the run held, while Kill lets go of it.
 */
#include "toolkit/ui/AbstractTween.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "toolkit/services/EditorCommands.h"

namespace Brassworks::Tweens {

engine::Transform& AbstractTween::Target() const { return target ? *target : GetTransform(); }

void AbstractTween::OnCreate() {
  if (overrideValueOnStart) ResetValue(true);
}

void AbstractTween::OnEnable() {
  if (executeOnEnable) Execute(true);
}

void AbstractTween::OnDestroy() { Kill(); }

// Only a run that is actually playing blocks a new one; a held run that is not playing can be
// replaced even when canBeInterrupted is false.
bool AbstractTween::Uninterruptible() const { return currTween && currTween->IsPlaying() && !canBeInterrupted; }

void AbstractTween::Configure(engine::Tween& tween) const {
  tween.SetEase(easeType);
  tween.SetLoops(loopCount, loopType);
  tween.SetIgnoreTimeScale(ignoreTimeScale);
  tween.SetDelay(delay);
}

void AbstractTween::Execute(bool straight) {
  if (Uninterruptible()) return;
  // Rewinding comes before the kill because a killed tween leaves the property where it is. With
  // overrideValueOnExecute off, the new run would otherwise set out from the middle of the old
  // one.
  Stop();
  // The replaced run is never resumed or reported: let the package drop it.
  if (currTween) currTween->Kill();
  currTween.reset();
  incomplete_ = true;
  // The jump comes before onStart, so listeners already see the property at the run's start.
  if (overrideValueOnExecute) ResetValue(straight);
  onStart.Invoke();
  engine::TweenPtr tween = CreateTween(straight);
  // With no tween there is nothing to complete: onStart has been raised, but IsCompleted stays
  // false.
  if (!tween) return;
  Configure(*tween);
  // The raw pointer keeps the tween from owning itself through its own callback. It is only
  // compared, never dereferenced, so a completion that does not belong to the held run is ignored.
  tween->OnComplete([self = engine::Ref<AbstractTween>(this), run = tween.get()] {
    if (self && self->currTween.get() == run) self->OnCompleted();
  });
  currTween = std::move(tween);
}

void AbstractTween::Stop() {
  if (currTween) currTween->Rewind();
}

void AbstractTween::Kill() {
  if (currTween) currTween->Kill();
  currTween.reset();
}

void AbstractTween::Pause() {
  if (currTween) currTween->Pause();
}

void AbstractTween::OnCompleted() {
  // The run and the flag are settled before the event, so a listener may call Execute at once and
  // the state of its new run is not overwritten here.
  currTween.reset();
  incomplete_ = false;
  onComplete.Invoke();
}

namespace {
// The tween's context-menu commands in the authoring tools.
const bool commandsRegistered =
    EditorCommands::Register<AbstractTween>("Execute", [](AbstractTween& t) { t.Execute(true); }) &&
    EditorCommands::Register<AbstractTween>("Reverse Execute", [](AbstractTween& t) { t.Execute(false); });
}  // namespace

SALVO_COMPONENT(AbstractTween) {
  t.Field("onStart", &AbstractTween::onStart);
  t.Field("onComplete", &AbstractTween::onComplete);
  t.Field("ignoreTimeScale", &AbstractTween::ignoreTimeScale);
  t.Field("duration", &AbstractTween::duration);
  t.Field("delay", &AbstractTween::delay);
  t.Field("easeType", &AbstractTween::easeType);
  t.Field("canBeInterrupted", &AbstractTween::canBeInterrupted);
  t.Field("executeOnEnable", &AbstractTween::executeOnEnable);
  t.Field("overrideValueOnStart", &AbstractTween::overrideValueOnStart);
  t.Field("overrideValueOnExecute", &AbstractTween::overrideValueOnExecute);
  t.Field("loopType", &AbstractTween::loopType);
  t.Field("loopCount", &AbstractTween::loopCount);
  t.Field("target", &AbstractTween::target);
  t.Operation("Execute", &AbstractTween::Execute);
  t.Operation("Stop", &AbstractTween::Stop);
  t.Operation("Kill", &AbstractTween::Kill);
  t.Operation("Pause", &AbstractTween::Pause);
}

}  // namespace Brassworks::Tweens
