#include "tools/author/BrokenBuilding.h"

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/FractureChunk.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VoronoiFracture.h"
#include "engine/render/CustomMesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/BuildingSupport.h"
#include "toolkit/services/EditorCommands.h"

#include <fmt/format.h>

#include <cmath>

namespace author {

namespace {
// Written files keep a tenth of a millimetre: enough for the eye, stable in text.
float Round(float v) { return std::round(v * 10000.0f) / 10000.0f; }
Vector3 Round(const Vector3& v) { return {Round(v.x), Round(v.y), Round(v.z)}; }
}  // namespace

BrokenBuildingStats AddBrokenParts(engine::SceneObject& building, const std::vector<BuildingPart>& parts) {
  BrokenBuildingStats stats;
  engine::Scene& scene = *building.GetScene();
  int index = 0;
  for (const BuildingPart& part : parts) {
    engine::FractureOptions options;
    options.size = part.size;
    options.pieces = part.pieces;
    options.seed = part.seed;
    for (const engine::FracturePiece& cell : engine::VoronoiFracture::Cut(options)) {
      engine::SceneObject& piece =
          scene.CreateObject(fmt::format("{} {}", part.name, index), &building.GetTransform());
      const Vector3 origin = Round(cell.centroid);
      piece.GetTransform().SetLocalPosition(part.center + origin);
      std::vector<Vector3> corners;
      for (const Vector3& c : cell.corners) corners.push_back(Round(c - origin));
      std::vector<Vector4> planes;
      for (const Vector4& p : cell.planes) {
        const Vector3 n(p);
        planes.push_back(Vector4(Round(n), Round(p.w + glm::dot(n, origin))));
      }
      // The shape before the renderer, so that a file read back hands the mesh over first.
      auto& mesh = piece.AddComponent<engine::CustomMesh>();
      auto& renderer = piece.AddComponent<engine::MeshRenderer>();
      renderer.SetColor(part.color);
      renderer.SetFlatShading(true);
      mesh.SetShape(corners, cell.Triangles());
      piece.AddComponent<engine::ConvexHullCollider>().SetPoints(corners);
      auto& body = piece.AddComponent<engine::Rigidbody>();
      body.SetIsKinematic(true);
      body.SetUseGravity(false);
      body.SetMass(std::max(0.05f, Round(cell.volume * 2.0f)));  // about 2 t per cubic metre, in tens of kg
      auto& chunk = piece.AddComponent<engine::FractureChunk>();
      chunk.SetCellIndex(index);
      chunk.SetSeed(Round(cell.seed - cell.centroid));
      chunk.SetHullPoints(corners);
      chunk.SetPlanes(planes);
      chunk.SetVolume(Round(cell.volume));
      chunk.SetMass(body.Mass());
      PieceShape shape;
      for (const Vector3& c : corners) shape.corners.push_back(part.center + origin + c);
      shape.faces = cell.faces;
      stats.shapes.push_back(std::move(shape));
      ++index;
      ++stats.pieces;
      stats.volume += cell.volume;
    }
  }
  return stats;
}

bool ApplyPieceSettings(engine::SceneObject& building) {
  const engine::TypeInfo* type = engine::Registry::Find("BrokenPiecesSettings");
  if (!type || type->Kind() != engine::TypeKind::Component) return false;
  bool has = false;
  for (const auto& c : building.Components()) {
    const engine::TypeInfo* of = engine::Registry::Of(*c);
    has = has || (of && of->IsA(*type));
  }
  if (!has) building.AddComponent(type->CreateComponent());
  return Brassworks::EditorCommands::Run(building, "ApplySettings");
}

}  // namespace author

namespace author {

void RecordBuildingSupport(engine::SceneObject& building, const std::vector<PieceShape>& shapes) {
  SupportGraph graph = RecordSupport(shapes);
  auto* support = building.GetComponent<BuildingSupport>();
  if (!support) support = &building.AddComponent<BuildingSupport>();
  support->SetGraph(std::move(graph.grounded), std::move(graph.restsOn));
}

}  // namespace author
