#pragma once
// Breaks box-shaped parts of a building into loose convex pieces: each part (a wall, a floor,
// a tower's block) is cut into Voronoi cells of seeded points, and every cell becomes a child
// object of the building with its mesh (CustomMesh + MeshRenderer), a convex-hull collider,
// a rigid body and a FractureChunk carrying the cell. The pieces stand still (kinematic, no
// gravity) until a blast frees them; `BrokenPiecesSettings` on the building, when the game has
// it, then gets its "ApplySettings" command so the level file stores what it sets.

#include "engine/math/Math.h"
#include "tools/author/Support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Scene;
}  // namespace engine

namespace author {

using engine::Vector3;
using engine::Vector4;

struct BuildingPart {
  std::string name = "Part";
  Vector3 center{0.0f};  // in the building's space
  engine::Quaternion rotation{1, 0, 0, 0};  // of the part's box in the building's space
  Vector3 size{1.0f};
  std::string material = "stone";  // tools/author/Materials.h
  std::vector<Vector4> clip;  // planes (n, d) of the part's box space keeping n · p + d ≤ 0 (a roof's slopes)
  int pieces = 8;
  std::uint32_t seed = 1;
  engine::Color color{0.8f, 0.75f, 0.65f, 1.0f};
};

struct BrokenBuildingStats {
  int pieces = 0;
  float volume = 0;  // of all pieces
  std::vector<PieceShape> shapes;  // every piece in the building's space, in the order of the bodies
  struct Part {
    engine::SceneObject* object = nullptr;
    float volume = 0;
    std::string material;
  };
  std::vector<Part> parts;
};

// Adds the parts under `building`, each an object of its own (named as the part, placed and
// turned as it) holding its pieces. Throws engine::Error on a part that cannot be cut or an
// unknown material.
BrokenBuildingStats AddBrokenParts(engine::SceneObject& building, const std::vector<BuildingPart>& parts);

// Adds BrokenPiecesSettings to `part` (when registered) and runs its ApplySettings command;
// false when the game has no such component.
bool ApplyPieceSettings(engine::SceneObject& part);
// The same for every part of `stats`, with each part's material: the settings' `_baseMass` is
// chosen so that the masses ApplySettings gives the part's pieces add up to the material's weight
// of the part, and its pieces sound as the material. False when the game has no BrokenPiecesSettings.
bool ApplyMaterialSettings(const BrokenBuildingStats& stats);

// Records which of the building's pieces rest on which (and on the ground) in a BuildingSupport
// on the building; `shapes` are its pieces in the order of its bodies.
void RecordBuildingSupport(engine::SceneObject& building, const std::vector<PieceShape>& shapes);

}  // namespace author
