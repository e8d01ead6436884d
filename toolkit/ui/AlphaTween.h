#pragma once
// The alpha of the graphic on the target: its image, else its text label (looked up on
// creation, first found wins). The colour's red, green and blue stay as they are.

#include "toolkit/ui/AbstractTween.h"
#include "engine/core/Colored.h"

namespace Brassworks::Tweens {

class AlphaTween : public AbstractTween {
  SALVO_REFLECT(AlphaTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(const float& value, bool isStart);

  float startAlpha = 0;
  float endAlpha = 1;

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
  // Only looks the graphic up: the alpha is left as it is on creation.
  void OnCreate() override;

 private:
  engine::Colored* Graphic() const;
  engine::Ref<engine::Component> graphic_;
};

}  // namespace Brassworks::Tweens
