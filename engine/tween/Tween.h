#pragma once
// A running tween: it moves one property from the value it finds when it starts toward an
// end value over a duration, with an easing curve, loops, a start delay and callbacks.
// Tweens are made by the factories of engine/tween/Tweens.h, which also run them on the frame
// loop; a tween keeps playing from the frame it was made until it completes or is killed.
//
//   auto t = engine::Tweens::Move(transform, {0, 2, 0}, 0.5f);
//   t->SetEase(engine::Ease::OutBack).SetLoops(2, engine::LoopType::Yoyo).OnComplete([] { ... });

#include "engine/core/EnumRange.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace engine {

// How the loops of a tween follow each other.
enum class LoopType : int {
  Restart = 0,      // every loop starts again from the start value
  Yoyo = 1,         // every second loop runs backwards
  Incremental = 2,  // every loop continues from the previous loop's end, adding the same change
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  explicit Tween(float duration);
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- configuration (each returns the tween, so calls can be chained)
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);
  // Number of loops; -1 loops without end, 0 is taken as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // Advances in real time, unaffected by the time scale (also while the game is paused at 0).
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // The tween stops, without touching anything, once this object has been destroyed.
  Tween& SetTarget(const Object& target);
  Tween& OnStart(std::function<void()> fn);         // once, when the delay is over
  Tween& OnUpdate(std::function<void()> fn);        // after every step that moved the value
  Tween& OnStepComplete(std::function<void()> fn);  // at the end of each loop
  Tween& OnComplete(std::function<void()> fn);      // once, when the last loop ends
  Tween& OnKill(std::function<void()> fn);          // when killed, or after completing

  // --- control
  void Play();
  void Pause();
  // Back to the beginning, its delay included, and paused; a tween that had started puts
  // its property back at the start value.
  void Rewind();
  // Rewind and play.
  void Restart();
  // Ends the tween at once. Without `complete` the property stays where it is and the
  // completion callback is not called; with it the tween first jumps to its end.
  void Kill(bool complete = false);
  // Jumps to the end of the last loop and completes (endless tweens ignore this).
  void Complete();

  // Moves the tween by `seconds` of its own clock. The frame loop calls this; tests may too.
  void Advance(float seconds);

  // --- state
  bool IsActive() const { return !killed_; }           // neither killed nor completed
  bool IsPlaying() const { return !killed_ && playing_; }  // also true during the delay
  bool IsComplete() const { return complete_; }
  bool HasStarted() const { return started_; }          // the delay is over at least once
  float Duration() const { return duration_; }
  float Delay() const { return delay_; }
  int Loops() const { return loops_; }
  LoopType GetLoopType() const { return loopType_; }
  int CompletedLoops() const { return completedLoops_; }
  float Elapsed() const { return elapsed_; }  // time within the current loop
  Ease GetEase() const { return ease_; }
  bool IgnoresTimeScale() const { return ignoreTimeScale_; }
  bool TargetDestroyed() const { return hasTarget_ && (!target_ || !target_->alive || target_->going); }
  bool TargetIs(const std::shared_ptr<LifeToken>& token) const { return hasTarget_ && target_ == token; }

 protected:
  // Reads the values the tween starts from; called once, when the delay is first over.
  virtual void Startup() = 0;
  // Puts the property at `eased` (0 the start value, 1 the end value, beyond for overshoot),
  // `loopOffset` whole changes further on (incremental loops; 0 otherwise).
  virtual void Apply(int loopOffset, float eased) = 0;

 private:
  void Begin();
  void ApplyAt(int loop, float fraction);
  void Finish();
  void Die(bool notify);

  float duration_;
  float delay_ = 0;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = kDefaultOvershoot;
  float period_ = kDefaultPeriod;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool ignoreTimeScale_ = false;

  bool hasTarget_ = false;
  std::shared_ptr<LifeToken> target_;

  bool playing_ = true;
  bool killed_ = false;
  bool complete_ = false;
  bool started_ = false;    // Startup has run
  bool delayDone_ = false;  // the delay of the current play-through is over
  float delayElapsed_ = 0;
  float elapsed_ = 0;
  int completedLoops_ = 0;

  std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace engine

SALVO_ENUM_RANGE(engine::LoopType, engine::LoopType::Restart, engine::LoopType::Incremental);
