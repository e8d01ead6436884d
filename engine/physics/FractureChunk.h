#pragma once
// One piece of a broken building, as the fracture tool cuts it: the piece's cell of the
// cut (the seed point the cell grew around, the corners of its convex hull and the planes
// that bound it) and a few facts about it. The building's pieces are its children, each
// with a collider, a body, a mesh renderer and one of these; authoring (BrokenPiecesSettings)
// may remove it once the pieces are set up.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

class FractureChunk : public Component {
  SALVO_REFLECT(FractureChunk);

 public:
  // Index of the piece among the pieces of its building (-1: not given).
  int CellIndex() const { return cellIndex_; }
  void SetCellIndex(int index) { cellIndex_ = index; }
  // The point the cell grew around, in the piece's local space.
  const Vector3& Seed() const { return seed_; }
  void SetSeed(const Vector3& seed) { seed_ = seed; }
  // Corners of the piece's convex hull, in the piece's local space.
  const std::vector<Vector3>& HullPoints() const { return hullPoints_; }
  void SetHullPoints(std::vector<Vector3> points) { hullPoints_ = std::move(points); }
  // Bounding planes of the cell, each (normal x, y, z, d) with normal · p + d ≤ 0 inside,
  // in the piece's local space.
  const std::vector<Vector4>& Planes() const { return planes_; }
  void SetPlanes(std::vector<Vector4> planes) { planes_ = std::move(planes); }
  // Volume of the piece (cubic units, before the object's scale); 0 when not given.
  float Volume() const { return volume_; }
  void SetVolume(float volume) { volume_ = volume; }
  // Mass the tool proposes for the piece (0: none).
  float Mass() const { return mass_; }
  void SetMass(float mass) { mass_ = mass; }

 private:
  int cellIndex_ = -1;
  Vector3 seed_{0.0f};
  std::vector<Vector3> hullPoints_;
  std::vector<Vector4> planes_;
  float volume_ = 0.0f;
  float mass_ = 0.0f;
};

}  // namespace engine
