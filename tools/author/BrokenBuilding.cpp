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
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/audio/AudioClip.h"
#include "game/combat/BrokenPiecesSettings.h"
#include "game/combat/BuildingSupport.h"
#include "tools/author/Materials.h"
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
    const Material* material = FindMaterial(part.material);
    if (!material)
      throw engine::Error(fmt::format("part '{}': '{}' is not a material ({})", part.name, part.material, MaterialNames()));
    engine::SceneObject& holder = scene.CreateObject(part.name, &building.GetTransform());
    holder.GetTransform().SetLocalPosition(Round(part.center));
    holder.GetTransform().SetLocalRotation(part.rotation);
    BrokenBuildingStats::Part made{&holder, 0, part.material};
    // The grain: cells cut in a box squeezed along the part's longest side, then stretched back.
    int longest = 0;
    for (int a = 1; a < 3; ++a)
      if (part.size[a] > part.size[longest]) longest = a;
    Vector3 stretch(1.0f);
    stretch[longest] = material->grain;
    engine::FractureOptions options;
    options.size = part.size / stretch;
    options.pieces = part.pieces;
    options.seed = part.seed;
    for (const Vector4& c : part.clip) options.clip.push_back(Vector4(Vector3(c) * stretch, c.w));
    std::vector<engine::FracturePiece> cells = engine::VoronoiFracture::Cut(options);
    if (!part.clip.empty()) {
      // Slopes cut slivers off cells near the ridge: crumbs too small to rest on anything go.
      double total = 0;
      for (const auto& c : cells) total += c.volume;
      const double least = 0.05 * total / static_cast<double>(std::max<std::size_t>(1, cells.size()));
      std::erase_if(cells, [least](const engine::FracturePiece& c) { return c.volume < least; });
    }
    for (engine::FracturePiece cell : cells) {
      for (Vector3& c : cell.corners) c *= stretch;
      cell.centroid *= stretch;
      cell.seed *= stretch;
      cell.volume *= stretch.x * stretch.y * stretch.z;
      cell.planes.clear();
      for (const auto& face : cell.faces) {
        Vector3 n(0.0f);
        for (std::size_t k = 0; k < face.size(); ++k)
          n += glm::cross(cell.corners[face[k]], cell.corners[face[(k + 1) % face.size()]]);
        n = glm::normalize(n);
        cell.planes.push_back(Vector4(n, -glm::dot(n, cell.corners[face[0]])));
      }
      engine::SceneObject& piece = scene.CreateObject(fmt::format("{} {}", part.name, index), &holder.GetTransform());
      const Vector3 origin = Round(cell.centroid);
      piece.GetTransform().SetLocalPosition(origin);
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
      body.SetDrag(material->drag);
      body.SetMass(std::max(0.05f, Round(cell.volume * material->density)));
      auto& chunk = piece.AddComponent<engine::FractureChunk>();
      chunk.SetCellIndex(index);
      chunk.SetSeed(Round(cell.seed - cell.centroid));
      chunk.SetHullPoints(corners);
      chunk.SetPlanes(planes);
      chunk.SetVolume(Round(cell.volume));
      chunk.SetMass(body.Mass());
      PieceShape shape;
      for (const Vector3& c : corners) shape.corners.push_back(Round(part.center) + part.rotation * (origin + c));
      shape.faces = cell.faces;
      stats.shapes.push_back(std::move(shape));
      ++index;
      ++stats.pieces;
      stats.volume += cell.volume;
      made.volume += cell.volume;
    }
    stats.parts.push_back(made);
  }
  return stats;
}

bool ApplyPieceSettings(engine::SceneObject& building) {
  // Looked up by name, so this tool needs no header of the game's component.
  const engine::TypeInfo* type = engine::Registry::Find("BrokenPiecesSettings");
  if (!type || type->Kind() != engine::TypeKind::Component) return false;
  bool has = false;
  for (const auto& c : building.Components()) {
    const engine::TypeInfo* of = engine::Registry::Of(*c);
    // A component derived from the type counts too, and then no second one is added.
    has = has || (of && of->IsA(*type));
  }
  if (!has) building.AddComponent(type->CreateComponent());
  return Brassworks::EditorCommands::Run(building, "ApplySettings");
}

bool ApplyMaterialSettings(const BrokenBuildingStats& stats) {
  for (const auto& part : stats.parts) {
    const Material& material = *FindMaterial(part.material);
    if (!ApplyPieceSettings(*part.object)) return false;
    auto* settings = part.object->GetComponent<BrokenPiecesSettings>();
    if (!material.sound.empty()) {
      AudioClipVolumePair sound;
      sound.Clip = engine::Resources::Load<engine::AudioClip>(material.sound);
      if (!sound.Clip) throw engine::Error(fmt::format("no sound asset '{}' for {}", material.sound, material.name));
      settings->SetPieceSound(sound);
    }
    // Masses by the rule (base mass / pieces × each piece's box diagonal): a first run with a base
    // mass of 1 gives the sum of the diagonals' shares, the second the part's weight.
    settings->SetBaseMass(1);
    settings->ApplySettings();
    float sum = 0;
    for (engine::Rigidbody* body : part.object->GetComponentsInChildren<engine::Rigidbody>()) sum += body->Mass();
    if (sum > 0) settings->SetBaseMass(Round(material.density * part.volume / sum));
    settings->ApplySettings();
  }
  return true;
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
