#include "game/combat/BrokenPiecesSettings.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/FractureChunk.h"
#include "engine/render/MeshRenderer.h"
#include "toolkit/services/EditorCommands.h"
#include "game/combat/FallingPiece.h"

SALVO_COMPONENT(BrokenPiecesSettings) {
  t.Field("_isTrigger", &BrokenPiecesSettings::_isTrigger);
  t.Field("_isKinematic", &BrokenPiecesSettings::_isKinematic);
  t.Field("_useGravity", &BrokenPiecesSettings::_useGravity);
  t.Field("_rigidbodyConstraints", &BrokenPiecesSettings::_rigidbodyConstraints);
  t.Field("_removeChunkComponent", &BrokenPiecesSettings::_removeChunkComponent);
  t.Field("_setMassForPieces", &BrokenPiecesSettings::_setMassForPieces);
  t.Field("_baseMass", &BrokenPiecesSettings::_baseMass);
  t.Field("_layer", &BrokenPiecesSettings::_layer);
  t.Field("_addFallingPiece", &BrokenPiecesSettings::_addFallingPiece);
  t.Field("_pieceSound", &BrokenPiecesSettings::_pieceSound);
  t.Operation("ApplySettings", &BrokenPiecesSettings::ApplySettings);
}

namespace {
const bool applyCommand = Brassworks::EditorCommands::Register<BrokenPiecesSettings>(
    "ApplySettings", [](BrokenPiecesSettings& settings) { settings.ApplySettings(); });
}  // namespace

void BrokenPiecesSettings::ApplySettings() {
  engine::Engine& eng = GetEngine();
  std::vector<engine::Ref<engine::Collider>> colliders;
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);

  for (const auto& collider : colliders) {
    collider->SetIsTrigger(_isTrigger);
    // Every piece needs a body; one without is left as a static collider rather than failing.
    if (engine::Rigidbody* body = collider->AttachedRigidbody()) {
      body->SetConstraints(_rigidbodyConstraints);
      body->SetUseGravity(_useGravity);
      body->SetIsKinematic(_isKinematic);
    }
    engine::SceneObject& piece = collider->GetSceneObject();
    if (_removeChunkComponent)
      if (auto* chunk = piece.GetComponent<engine::FractureChunk>()) eng.DestroyImmediate(*chunk);
    piece.SetLayer(_layer);
    if (_addFallingPiece) {
      auto* falling = piece.GetComponent<FallingPiece>();
      if (!falling) falling = &piece.AddComponent<FallingPiece>();
      if (_pieceSound.Clip) falling->SetSound(_pieceSound);
    }
  }

  // Renderers left without a collider are leftovers of the cut (the unbroken mesh, say): they
  // go. The building's own object is never removed, whatever it carries.
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) renderers.emplace_back(r);
  for (const auto& renderer : renderers) {
    if (!renderer) continue;  // removed with an object above it
    renderer->SetEnabled(true);
    engine::SceneObject& object = renderer->GetSceneObject();
    if (&object != &GetSceneObject() && !object.GetComponent<engine::Collider>()) eng.DestroyImmediate(object);
  }

  if (_setMassForPieces) SetMass(colliders);
}

void BrokenPiecesSettings::SetMass(const std::vector<engine::Ref<engine::Collider>>& colliders) {
  const std::size_t n = colliders.size();
  // An empty list would otherwise divide by zero below.
  if (n == 0) return;
  // Each piece weighs its share times the diagonal of its bounds. With a base mass of 100 and 50
  // colliders the share is 2, so a piece of 1 x 2 x 2, whose diagonal is 3, gets a mass of 6.
  // `_baseMass` is thus a scale, not the sum of the masses.
  const float share = _baseMass / static_cast<float>(n);
  for (const auto& collider : colliders) {
    if (!collider) continue;
    if (engine::Rigidbody* body = collider->AttachedRigidbody())
      body->SetMass(share * engine::math::Magnitude(collider->Bounds().Size()));
  }
}
