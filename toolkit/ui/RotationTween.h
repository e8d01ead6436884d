#pragma once
// The local Euler angles (degrees) of this component's own transform, in the package's
// rotate mode.

#include "toolkit/ui/AbstractTween.h"
#include "engine/tween/RotationTweens.h"

namespace Brassworks::Tweens {

class RotationTween : public AbstractTween {
  SALVO_REFLECT(RotationTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(const engine::Vector3& value, bool isStart);

  engine::RotateMode rotateMode = engine::RotateMode::FastBeyond360;
  engine::Vector3 startRotation{0.0f};
  engine::Vector3 endRotation{0.0f};

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
};

}  // namespace Brassworks::Tweens
