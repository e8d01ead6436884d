/*
 * Cuts boxes into Voronoi cells and checks the geometry of the result: each piece is a convex
 * solid within the box, and together the pieces fill it without gaps or overlaps. Further tests
 * check that a seed gives repeatable cuts and that unusable sizes or piece counts throw.
 */
#include "engine/core/Error.h"
#include "engine/physics/VoronoiFracture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// The planes face outwards: a point is inside while dot(normal, x) + w is at most slack for every
// plane. For the plane (1, 0, 0, -1), x = 0.5 gives -0.5 and is inside, x = 1.5 gives 0.5 and is
// out.
bool Inside(const FracturePiece& p, const Vector3& x, float slack) {
  for (const Vector4& pl : p.planes)
    if (glm::dot(Vector3(pl), x) + pl.w > slack) return false;
  return true;
}

TEST(VoronoiFractureTest, PiecesFillTheBoxOnceWithoutDegenerates) {
  struct Case {
    const char* name;
    Vector3 size;
    int pieces;
    std::uint32_t seed;
  };
  const Case cases[] = {
      {"a wall", {6, 3, 0.3f}, 24, 7},
      {"a floor", {5, 0.25f, 5}, 16, 3},
      {"a tower", {2, 9, 2}, 40, 11},
      {"one piece", {1, 1, 1}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = VoronoiFracture::Cut({c.size, c.pieces, c.seed});
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(c.pieces));
    const float boxVolume = c.size.x * c.size.y * c.size.z;
    float sum = 0;
    for (const FracturePiece& p : pieces) {
      sum += p.volume;
      // Not degenerate: a real volume, at least a tetrahedron, every corner on the cell's side
      // of every plane (convex) and inside the box, every face flat.
      EXPECT_GT(p.volume, 1e-5f * boxVolume);
      EXPECT_GE(p.corners.size(), 4u);
      EXPECT_GE(p.faces.size(), 4u);
      ASSERT_EQ(p.faces.size(), p.planes.size());
      for (const Vector3& v : p.corners) {
        EXPECT_TRUE(Inside(p, v, 1e-4f));
        EXPECT_LE(std::abs(v.x), c.size.x * 0.5f + 1e-4f);
        EXPECT_LE(std::abs(v.y), c.size.y * 0.5f + 1e-4f);
        EXPECT_LE(std::abs(v.z), c.size.z * 0.5f + 1e-4f);
      }
      for (std::size_t f = 0; f < p.faces.size(); ++f)
        for (int i : p.faces[f]) EXPECT_NEAR(glm::dot(Vector3(p.planes[f]), p.corners[i]) + p.planes[f].w, 0, 1e-4f);
      // No slack here, as the centroid of a convex solid with volume lies well within its faces.
      EXPECT_TRUE(Inside(p, p.centroid, 0));
      EXPECT_EQ(p.Triangles().size() % 3, 0u);
    }
    // A gap and an overlap of equal size would cancel out in this sum, which is why points are
    // sampled below as well.
    EXPECT_NEAR(sum, boxVolume, 0.01f * boxVolume);
    // No gaps and no overlaps: points spread through the box lie in exactly one piece.
    int misses = 0, doubles = 0;
    for (int i = 0; i < 1000; ++i) {
      // The fractional parts of multiples of three unrelated steps spread evenly through the unit
      // cube and are the same on every run.
      const Vector3 f(std::fmod(i * 0.6180339f, 1.0f), std::fmod(i * 0.7548776f, 1.0f), std::fmod(i * 0.5698403f, 1.0f));
      // Moves the point into the box centred on the origin and shrinks it slightly, so that
      // rounding at an outer face cannot count as a miss.
      const Vector3 x = (f - 0.5f) * c.size * 0.999f;
      int in = 0;
      for (const FracturePiece& p : pieces) in += Inside(p, x, 1e-5f) ? 1 : 0;
      misses += in == 0;
      doubles += in > 1;
    }
    EXPECT_EQ(misses, 0);
    EXPECT_LE(doubles, 2);  // only points lying on a shared face may count twice
  }
}

TEST(VoronoiFractureTest, TheSameSeedCutsTheSamePiecesAnotherSeedOthers) {
  const FractureOptions a{{4, 3, 0.4f}, 12, 42};
  const auto first = VoronoiFracture::Cut(a);
  const auto again = VoronoiFracture::Cut(a);
  ASSERT_EQ(first.size(), again.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, without a tolerance: the same options must repeat the same values.
    EXPECT_EQ(first[i].seed, again[i].seed);
    EXPECT_EQ(first[i].corners, again[i].corners);
    EXPECT_EQ(first[i].faces, again[i].faces);
  }
  FractureOptions b = a;
  b.seed = 43;
  EXPECT_NE(VoronoiFracture::Cut(b)[0].seed, first[0].seed);
}

TEST(VoronoiFractureTest, ImpossibleBoxesAndCountsAreRefused) {
  EXPECT_THROW(VoronoiFracture::Cut({{0, 1, 1}, 4, 1}), Error);
  EXPECT_THROW(VoronoiFracture::Cut({{1, -1, 1}, 4, 1}), Error);
  // Comparisons with NaN are false, so a check for sizes of zero or less alone would let this one
  // through.
  EXPECT_THROW(VoronoiFracture::Cut({{1, NAN, 1}, 4, 1}), Error);
  EXPECT_THROW(VoronoiFracture::Cut({{1, 1, 1}, 0, 1}), Error);
  EXPECT_THROW(VoronoiFracture::Cut({{1, 1, 1}, 5000, 1}), Error);
}

}  // namespace
