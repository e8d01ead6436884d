/*
 * Keeps two end positions that a reset and a run use in opposite roles, with one flag choosing the
 * space for both.
 */
#pragma once
// The position of the target: local (useLocalSpace) or world.

#include "toolkit/ui/AbstractTween.h"

namespace Brassworks::Tweens {

class MoveTween : public AbstractTween {
  SALVO_REFLECT(MoveTween);

 public:
  void ResetValue(bool straight) override;
  void SetValue(const engine::Vector3& value, bool isStart);

  const engine::Vector3& StartPosition() const { return startPosition; }
  const engine::Vector3& EndPosition() const { return endPosition; }

  // The ends hold plain numbers, so changing this flag reinterprets them under a parent that is
  // moved, turned or scaled.
  bool useLocalSpace = true;
  engine::Vector3 startPosition{0.0f};
  engine::Vector3 endPosition{0.0f};

 protected:
  engine::TweenPtr CreateTween(bool straight) override;
};

}  // namespace Brassworks::Tweens
