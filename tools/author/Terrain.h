#pragma once
// Ground with height for a level: hills (a positive height), valleys (a negative one) and ridges
// (a hill drawn out along its yaw), summed on a square grid over the level's ground. The level
// scene gets the grid as a HeightfieldCollider and as a mesh; what the source places on the
// ground (buildings, targets, barrels, scenery) stands on it.

#include "engine/assets/FieldJson.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace author {

struct Relief {
  engine::Vector3 position;  // x, z of its middle (y unused)
  float height = 0;          // at its middle; negative: a valley
  float radius = 10;         // across
  float length = 0;          // a ridge: more length along its yaw
  float yaw = 0;
};

struct Terrain {
  float size = 0;  // metres a side, centred on `centre`
  engine::Vector3 centre{0.0f};
  int count = 0;   // samples a side
  std::vector<float> heights;
  // The height at world (x, z) (0 outside).
  float At(float x, float z) const;
};

// Lowest and highest ground a level may have.
constexpr float kTerrainLow = -30, kTerrainHigh = 50;

// The grid of `relief` over a square of `size` round `centre`. Throws engine::Error with
// `where` ("Level3.json:5: ground: 'hills'") when the ground leaves kTerrainLow .. kTerrainHigh.
Terrain MakeTerrain(const std::vector<Relief>& relief, float size, const engine::Vector3& centre, const std::string& where);

// The ground object ("Ground": a HeightfieldCollider, and "Surface": the mesh in `color`).
engine::Json TerrainObject(const Terrain& t, const engine::Vector3& color, long long id);

}  // namespace author
