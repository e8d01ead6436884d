#pragma once
// The level map's grid: a button for each level of the list, laid out in rows of `_columns`
// from the top. The first level's button is its first child; the others are copies of it made
// when the map is first opened, so the map fits any number of levels. The grid's own height
// follows its rows (the list a ScrollView moves when they do not all fit).

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/levels/LevelsContainer.h"

class LevelMapGrid : public engine::Component {
  SALVO_REFLECT(LevelMapGrid);

 protected:
  void OnCreate() override;

 private:
  engine::AssetRef<LevelsContainer> _levels;
  int _columns = 3;
  engine::Vector2 _pitch{300, 240};  // from one button's middle to the next one's
};
