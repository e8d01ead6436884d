#pragma once
// Cuts a box into convex pieces: the Voronoi cells of seeded random points, each cell the part
// of the box nearer to its point than to any other. The cells fill the box without gaps or
// overlaps, and the same seed gives the same pieces on every machine (the random points come
// from a fixed integer generator, the cutting from plain double arithmetic).

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct FracturePiece {
  Vector3 seed{0.0f};                 // the point the cell grew around (box space)
  Vector3 centroid{0.0f};             // centre of mass of the cell (box space)
  std::vector<Vector3> corners;       // corners of the cell (box space)
  std::vector<std::vector<int>> faces;  // corner loops, counter-clockwise seen from outside
  std::vector<Vector4> planes;        // (n, d) per face: n · p + d ≤ 0 inside (box space)
  float volume = 0.0f;
  // Triangles of the faces (indices into corners), for meshes.
  std::vector<int> Triangles() const;
};

struct FractureOptions {
  Vector3 size{1.0f};       // the box, centred on the origin
  int pieces = 8;           // how many seed points (cells); at least 1
  std::uint32_t seed = 1;   // seed of the random points
  // Seed points are kept this fraction of the size away from the box's faces (0 – 0.45),
  // which keeps slivers from the faces.
  float inset = 0.05f;
  // Planes (n, d) that cut the box before the cells do, each keeping n · p + d ≤ 0 (box space):
  // a roof's slopes. Cells left empty by them are not returned.
  std::vector<Vector4> clip;
};

class VoronoiFracture {
 public:
  // The pieces in the order of their seed points. Throws engine::Error on a size that is not
  // positive and finite or a count below 1 or above 4096.
  static std::vector<FracturePiece> Cut(const FractureOptions& options);
};

}  // namespace engine
