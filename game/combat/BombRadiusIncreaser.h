#pragma once
// Marks an object of a level (which also carries a collider on one of the bombs' layers): a
// shell whose first blast search reaches it searches again with `_radius` instead of its own
// radius — the largest of the increasers reached, even when smaller than the bomb's.

#include "engine/assets/Registry.h"
#include "engine/core/Component.h"

class BombRadiusIncreaser : public engine::Component {
  SALVO_REFLECT(BombRadiusIncreaser);

 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }

 private:
  float _radius = 5.0f;
};
