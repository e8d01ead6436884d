#pragma once
// Draws a mesh at its object's transform in one colour, lit by the directional light.
// Renderers of the same mesh are drawn together in one instanced call.

#include "engine/assets/Reflect.h"
#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {

class MeshRenderer : public Component, public Colored {
  SALVO_REFLECT(MeshRenderer);

 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, const Color& color = Color::White())
      : mesh_(std::move(mesh)), meshName_(mesh_ ? mesh_->Name() : std::string()), color_(color) {}

  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    meshName_ = mesh_ ? mesh_->Name() : std::string();
    Changed();
  }
  // Name of the mesh; in files a built-in primitive ("Box", "Sphere", "Cylinder", "Capsule",
  // "Plane"), taken when the renderer is enabled.
  const std::string& MeshName() const { return meshName_; }

  // The material's colour; an alpha below 1 draws the mesh see-through (after the opaque ones).
  Color GetColor() const override { return color_; }
  void SetColor(const Color& color) override {
    color_ = color;
    Changed();
  }

  // Flat: one normal per triangle (faceted look); smooth: the mesh's own normals.
  bool FlatShading() const { return flatShading_; }
  void SetFlatShading(bool flat) {
    flatShading_ = flat;
    Changed();
  }
  bool CastShadows() const { return castShadows_; }
  void SetCastShadows(bool cast) {
    castShadows_ = cast;
    Changed();
  }
  bool ReceiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool receive) {
    receiveShadows_ = receive;
    Changed();
  }
  // Static: never moves nor changes (scenery, buildings standing). Static renderers of one
  // look in one part of the world are merged into one mesh and drawn in one call; one that moves
  // or changes after all is taken out of the merge and drawn like the rest.
  bool IsStatic() const { return isStatic_; }
  void SetStatic(bool isStatic) {
    isStatic_ = isStatic;
    Changed();
  }
  // Unlit: the colour as it is, no light or shadow (flashes, markers).
  bool Unlit() const { return unlit_; }
  void SetUnlit(bool unlit) {
    unlit_ = unlit;
    Changed();
  }

  void OnEnable() override;
  void OnDisable() override;

  // Incremented whenever a drawn property (mesh, colour, flags) changes; LatestVersion is the
  // newest of all renderers, so an unchanged value means no renderer has changed since.
  std::uint64_t Version() const { return version_; }
  static std::uint64_t LatestVersion();

 private:
  void Changed();
  std::uint64_t version_ = 0;
  std::shared_ptr<const Mesh> mesh_;
  std::string meshName_;
  Color color_ = Color::White();
  bool flatShading_ = false;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
  bool unlit_ = false;
  bool isStatic_ = false;
};

}  // namespace engine
