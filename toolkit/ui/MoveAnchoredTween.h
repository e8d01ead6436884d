#pragma once
// The anchored position of the target, which must be a layout rectangle.

#include "toolkit/ui/AbstractTween.h"

namespace Brassworks::Tweens {

class MoveAnchoredTween : public AbstractTween {
  SALVO_REFLECT(MoveAnchoredTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(const engine::Vector2& value, bool isStart);

  engine::Vector2 startPosition{0.0f};
  engine::Vector2 endPosition{0.0f};

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
};

}  // namespace Brassworks::Tweens
