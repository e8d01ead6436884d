#pragma once
// Shapes for the game's low-poly models, made in code and kept as data (CustomMesh): boxes,
// surfaces of revolution, rings, extruded outlines and lumpy rocks, combined under transforms.
// Triangles turn counter-clockwise seen from outside.

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct MeshShape {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  // Adds `other` moved by `transform`.
  void Append(const MeshShape& other, const glm::mat4& transform = glm::mat4(1.0f));
};

namespace MeshBuilder {

// A box of `size` centred on the origin.
MeshShape Box(const Vector3& size);
// A surface of revolution about y through the (radius, y) points from bottom to top; an end
// with radius 0 closes in a point, any other end gets a flat cap.
MeshShape Lathe(const std::vector<Vector2>& profile, int segments);
// A ring about y: `radius` to the middle of the tube, `tube` its radius.
MeshShape Torus(float radius, float tube, int segments, int sides);
// A convex outline in the x–y plane (counter-clockwise) made `depth` thick along z, centred.
MeshShape Extrude(const std::vector<Vector2>& outline, float depth);
// A rock: a sphere of `radius` with its corners pushed in and out by up to `roughness`
// (a fraction of the radius), the same for the same seed.
MeshShape Rock(std::uint32_t seed, float radius, float roughness, int detail = 1);

}  // namespace MeshBuilder
}  // namespace engine
