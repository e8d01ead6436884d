#pragma once
// Marks an object of a level (which also carries a collider on one of the bombs' layers): a
// shell whose first blast search reaches it searches again with `_radius` instead of its own
// radius — the largest of the increasers reached, even when smaller than the bomb's.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

#include <vector>

class BombRadiusIncreaser : public engine::Component {
  SALVO_REFLECT(BombRadiusIncreaser);

 public:
  BombRadiusIncreaser();
  BombRadiusIncreaser(const BombRadiusIncreaser& other);
  ~BombRadiusIncreaser() override;

  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }

  // Every increaser that exists (placed, copied or made in code), so a bomb can look its search's
  // colliders up against a short list instead of each collider's components.
  static const std::vector<BombRadiusIncreaser*>& All();

 private:
  float _radius = 5.0f;
};
