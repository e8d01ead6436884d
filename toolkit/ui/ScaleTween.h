#pragma once
// The local scale of this component's own transform.

#include "toolkit/ui/AbstractTween.h"

namespace Brassworks::Tweens {

class ScaleTween : public AbstractTween {
  SALVO_REFLECT(ScaleTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(const engine::Vector3& value, bool isStart);

  engine::Vector3 startScale{1.0f};
  engine::Vector3 endScale{1.0f};

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
};

}  // namespace Brassworks::Tweens
