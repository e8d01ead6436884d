#pragma once
// Triangle meshes and the built-in primitives. A mesh is immutable once made and shared by
// every renderer that draws it; repeated meshes are drawn instanced.
//
// The round primitives carry coarser versions of themselves, which the renderer draws where
// they are small on screen (a person's limbs in the distance need no 700 triangles each).
//
// Primitive sizes: Box 1 × 1 × 1, Sphere of diameter 1, Cylinder and Capsule of diameter 1
// and height 2 (along y), Plane 10 × 10 in x and z facing +y; all centred on the origin.

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MeshVertex {
  Vector3 position{0.0f};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0.0f};
  // Multiplies the renderer's colour (painted models); white leaves it as it is.
  Color color = Color::White();
};

class Mesh {
 public:
  // Triangles as index triples; throws engine::Error naming the mesh on an index out of range
  // or a count that is not a multiple of 3.
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

  // A coarser version of a mesh and the size on screen, in pixels across its bounds, below
  // which it looks the same as the mesh (its outline within half a pixel of the fine one).
  struct Detail {
    std::shared_ptr<const Mesh> mesh;
    float belowPixels = 0;
  };
  // Coarser versions, finest first (each used below its size and above the next one's); empty
  // for meshes that have none.
  const std::vector<Detail>& Coarser() const { return coarser_; }
  void SetCoarser(std::vector<Detail> coarser) { coarser_ = std::move(coarser); }

  const std::string& Name() const { return name_; }
  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  Vector3 BoundsMin() const { return min_; }
  Vector3 BoundsMax() const { return max_; }
  // Unique per mesh made in this process.
  std::uint64_t Id() const { return id_; }

  static std::shared_ptr<const Mesh> Box();
  static std::shared_ptr<const Mesh> Sphere();
  static std::shared_ptr<const Mesh> Cylinder();
  static std::shared_ptr<const Mesh> Capsule();
  static std::shared_ptr<const Mesh> Plane();
  // A primitive by name ("Box" or "Cube", "Sphere", "Cylinder", "Capsule", "Plane"); null when unknown.
  static std::shared_ptr<const Mesh> Builtin(const std::string& name);

 private:
  std::string name_;
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  Vector3 min_{0.0f}, max_{0.0f};
  std::uint64_t id_;
  std::vector<Detail> coarser_;
};

}  // namespace engine
