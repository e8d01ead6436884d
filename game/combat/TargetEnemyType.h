#pragma once
// The two groups of a level's targets, counted apart by the level location.

#include <cstdint>

enum class TargetEnemyType : std::int32_t {
  Human = 0,
  Mechanism = 1,
};
