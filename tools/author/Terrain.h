#pragma once
// Ground with height for a level: hills (a positive height), valleys (a negative one) and ridges
// (a hill drawn out along its yaw), summed on a square grid over the level's ground, then roads
// (the ground made level across a strip along a line, with a surface of its own on top) and
// rivers (a channel cut along a line, water standing in it a little below its banks). The level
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

// A road or a river: a strip `width` metres wide along a line through `points` (x, z; y unused).
struct Strip {
  std::vector<engine::Vector3> points;
  float width = 6;
  float depth = 0;  // a river: its bed this far below the water
  engine::Color color{0.5f, 0.5f, 0.5f, 1};
  std::string where;  // "Level.json:7: ground: rivers[0]" for messages
};

// What a road or river may be made of: a name and its colour.
struct Surface {
  const char* name;
  engine::Color color;
};
const std::vector<Surface>& RoadSurfaces();   // asphalt, gravel, dirt
const std::vector<Surface>& RiverSurfaces();  // water, ice

// How far a river's water stands below the ground its line runs over.
constexpr float kWaterBelowBanks = 0.6f;

struct Terrain {
  float size = 0;  // metres a side, centred on `centre`
  engine::Vector3 centre{0.0f};
  int count = 0;   // samples a side
  // What a shell or a body meets: the ground, and in a river the water's surface.
  std::vector<float> heights;
  // What is drawn: the same, but a river's bed under its water (empty: as `heights`).
  std::vector<float> shown;
  struct Ribbon {
    std::vector<engine::Vector3> left, right;  // world points, in order along the strip
    engine::Color color;
  };
  std::vector<Ribbon> roads, rivers;
  // The height at world (x, z) (0 outside).
  float At(float x, float z) const;
  // The drawn ground's height at world (x, z).
  float ShownAt(float x, float z) const;
};

// Lowest and highest ground a level may have.
constexpr float kTerrainLow = -30, kTerrainHigh = 50;

// The grid of `relief` over a square of `size` round `centre`. Throws engine::Error with
// `where` ("Level3.json:5: ground: 'hills'") when the ground leaves kTerrainLow .. kTerrainHigh.
Terrain MakeTerrain(const std::vector<Relief>& relief, float size, const engine::Vector3& centre, const std::string& where);

// Lays `roads` and cuts `rivers` into `t`, in that order, each along its line. Throws
// engine::Error naming the strip's `where` when a point lies off the grid or a river's bed
// would go below kTerrainLow.
void LayStrips(Terrain& t, const std::vector<Strip>& roads, const std::vector<Strip>& rivers);

// The ground object ("Ground": a HeightfieldCollider, and "Surface": the mesh in `color`; a
// "Road N" and a "River N" mesh over it for each strip).
engine::Json TerrainObject(const Terrain& t, const engine::Vector3& color, long long id);

}  // namespace author
