#pragma once
// Base of the tween components: each animates one property between an editor-set start and
// end value on the engine's tweening package, straight (start -> end) or in reverse
// (end -> start), and reports the start and completion of a run through event lists.
//
// A run: Execute(straight) is ignored while a run plays and canBeInterrupted is false;
// otherwise the current run is rewound and dropped, IsCompleted becomes false, the property
// jumps to the run's own start (overrideValueOnExecute), onStart is raised, and the package
// tween is made toward the goal with the easing, loops, time mode and delay of the component.
// Only a completed run sets IsCompleted back to true and raises onComplete.

#include "engine/assets/EventList.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Brassworks::Tweens {

class AbstractTween : public engine::Component {
  SALVO_REFLECT(AbstractTween);

 public:
  engine::EventList<> onStart;
  engine::EventList<> onComplete;

  bool IsCompleted() const { return !incomplete_; }
  float Duration() const { return duration; }
  // The object animated: `target`, or this component's own transform when it is not set.
  engine::Transform& Target() const;

  virtual void Execute(bool straight);
  // Rewinds the current run to its beginning (its delay included) and leaves it paused.
  virtual void Stop();
  // Ends the current run at once without completing it: the property stays where it is.
  virtual void Kill();
  virtual void Pause();
  // Puts the property where a run in that direction starts: the start value when straight.
  virtual void ResetValue(bool straight) = 0;

  // Editor data set from code.
  void SetDuration(float v) { duration = v; }
  void SetDelay(float v) { delay = v; }
  void SetEase(engine::Ease e) { easeType = e; }
  void SetLoops(int count, engine::LoopType type) {
    loopCount = count;
    loopType = type;
  }
  void SetIgnoreTimeScale(bool v) { ignoreTimeScale = v; }
  void SetCanBeInterrupted(bool v) { canBeInterrupted = v; }
  void SetExecuteOnEnable(bool v) { executeOnEnable = v; }
  void SetOverrideValueOnStart(bool v) { overrideValueOnStart = v; }
  void SetOverrideValueOnExecute(bool v) { overrideValueOnExecute = v; }
  void SetTarget(engine::Transform* t) { target = t; }
  // The package's run in progress (null when none).
  const engine::TweenPtr& CurrentTween() const { return currTween; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
  virtual void OnCompleted();
  // Makes the package tween of the property toward the goal of a run (end value when
  // straight); null when there is nothing to animate.
  virtual engine::TweenPtr CreateTween(bool straight) = 0;
  // Applies this component's easing, loops, time mode and delay to a package tween.
  void Configure(engine::Tween& tween) const;
  void SetIsCompleted(bool v) { incomplete_ = !v; }
  // Whether a run in progress may not be replaced now.
  virtual bool Uninterruptible() const;

  bool ignoreTimeScale = false;
  float duration = 0;
  float delay = 0;
  engine::Ease easeType = engine::Ease::Linear;
  bool canBeInterrupted = true;
  bool executeOnEnable = false;
  bool overrideValueOnStart = true;
  bool overrideValueOnExecute = true;
  engine::LoopType loopType = engine::LoopType::Incremental;
  int loopCount = 1;
  engine::Ref<engine::Transform> target;

  // The run in progress; a copy has none of its own (and so counts as completed).
  engine::NotCopied<engine::TweenPtr> currTween;

 private:
  engine::NotCopied<bool> incomplete_ = false;
};

}  // namespace Brassworks::Tweens
