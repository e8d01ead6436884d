#pragma once
// Position, rotation and scale of this component's own transform at once, toward a marker
// transform: `end` on a straight run, `start` on a reverse one. Three package runs share the
// duration, easing, loops, time mode and delay; the move run carries the completion. A reset
// copies the marker's world position, world rotation and local scale, each only when its
// flag is set; a run always animates all three.

#include "toolkit/ui/AbstractTween.h"
#include "toolkit/ui/Unshared.h"

namespace Brassworks::Tweens {

class TransformTween : public AbstractTween {
  SALVO_REFLECT(TransformTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(engine::Transform* marker, bool isStart) { (isStart ? start : end) = marker; }
  void Stop() override;
  void Kill() override;
  void Pause() override;

  bool needMove = false;
  bool needRotate = false;
  bool needScale = false;
  engine::Ref<engine::Transform> start;
  engine::Ref<engine::Transform> end;

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
  void OnCompleted() override;
  bool Uninterruptible() const override;

 private:
  Unshared<engine::TweenPtr> rotationTween;
  Unshared<engine::TweenPtr> scaleTween;
};

}  // namespace Brassworks::Tweens
