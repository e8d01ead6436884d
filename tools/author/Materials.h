#pragma once
// What a building's parts are made of. Each material has its weight (game mass units per cubic
// metre: the shell weighs 1), how finely it breaks (pieces per square metre of a part's largest
// face), the shape of its pieces (`grain`: cells stretched that many times along the part's
// longest side: long splinters of wood), its colour, the drag of its pieces in the air and the
// sound they make landing (an AudioClip asset; empty: the level's debris sound).

#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace author {

struct Material {
  std::string name;
  float density = 4;        // mass per m³
  float piecesPerM2 = 0.6f;
  float grain = 1;          // stretch of the cells along the part's longest side
  engine::Color color{0.8f, 0.75f, 0.65f, 1};
  float drag = 0;
  std::string sound;        // AudioClip asset name
};

// wood, stone, brick, glass, metal (sheet metal).
const std::vector<Material>& Materials();
// The material named `name`, or null.
const Material* FindMaterial(const std::string& name);
// "wood, stone, brick, glass, metal", for messages.
std::string MaterialNames();

}  // namespace author
