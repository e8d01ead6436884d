#pragma once
// Records what holds a broken building up: which of its pieces rest on which, and which stand on
// the ground. Two pieces are in contact when a face of one lies on a face of the other, facing
// it, over more than a small area. The piece above rests on the one below; pieces side by side
// (a shared face steeper than 60°) hold each other and are listed both ways. The result goes
// into the building's BuildingSupport (game/combat/BuildingSupport.h).

#include "engine/math/Math.h"

#include <vector>

namespace author {

// One piece's shape in the building's space: corners and faces (corner loops).
struct PieceShape {
  std::vector<engine::Vector3> corners;
  std::vector<std::vector<int>> faces;
};

struct SupportGraph {
  std::vector<int> grounded;  // pieces whose lowest corner lies on the building's base (y = 0)
  std::vector<int> restsOn;   // pairs: upper, lower
};

SupportGraph RecordSupport(const std::vector<PieceShape>& pieces);

}  // namespace author
