#pragma once
// A mesh given as data in the scene or prefab file: corner positions and triangles (index
// triples, counter-clockwise seen from outside). On creation it hands the mesh to the
// MeshRenderer on its object (list it before the renderer, which is enabled right after its own
// creation), before any renderer is enabled (and again when the shape is set
// from code); objects with the same data share
// one mesh, so they are drawn instanced. The broken pieces of buildings and the game's models
// carry their shapes this way. Normals are the area-weighted mean of the faces at a corner
// (the renderer's flat shading gives the faceted look).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

class CustomMesh : public Component {
  SALVO_REFLECT(CustomMesh);

 public:
  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  void SetShape(std::vector<Vector3> vertices, std::vector<int> triangles);

  // The mesh of the data; throws engine::Error naming the object on an index out of range or
  // a count that is not whole triangles. Shared between equal data.
  std::shared_ptr<const Mesh> Build() const;
  static std::shared_ptr<const Mesh> Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                           const std::string& owner);

  void OnCreate() override;

 private:
  void Apply();
  bool created_ = false;
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace engine
