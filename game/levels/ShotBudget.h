#pragma once
// How many shots a level is meant to take at most (from the level's source, default 5). The
// game itself lets the player fire on; the autoplay and the level tests hold a level to it.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

class ShotBudget : public engine::Component {
  SALVO_REFLECT(ShotBudget);

 public:
  int Shots() const { return _shots; }
  void SetShots(int shots) { _shots = shots; }

 private:
  int _shots = 5;
};
