#pragma once
// The rotation of this component's own transform, toward the orientation of the goal's
// Euler angles (degrees) along the shortest arc, local (useLocalSpace) or world; a reset sets
// the local Euler angles in both modes.

#include "toolkit/ui/AbstractTween.h"

namespace Brassworks::Tweens {

class QuaternionRotationTween : public AbstractTween {
  SALVO_REFLECT(QuaternionRotationTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(const engine::Vector3& value, bool isStart);

  bool useLocalSpace = true;
  engine::Vector3 startRotation{0.0f};
  engine::Vector3 endRotation{0.0f};

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
};

}  // namespace Brassworks::Tweens
