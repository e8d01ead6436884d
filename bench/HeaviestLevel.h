#pragma once
// The heaviest level as the frame and render benchmarks use it: Level12 opened from the content
// as the game opens it, and its collapse — up to `count` building pieces set free and thrown.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <filesystem>
#include <string>

namespace bench_support {

inline engine::Scene& OpenHeaviestLevel(engine::Engine& eng, const std::string& level = "Level12") {
  engine::Resources::SetContentDir(std::filesystem::path(SALVO_SOURCE_DIR) / "content");
  engine::SceneFiles::InstallSceneBuilder(eng);
  engine::SceneFiles::LoadBuildList(eng);
  return eng.LoadSceneNow(level);
}

struct Freed {
  int pieces = 0;
  engine::Vector3 centre{0.0f};  // the freed pieces' mean position
};

// Sets up to `count` pieces under "Buildings" free, each thrown up and aside by its own fixed
// velocity (the same every run).
inline Freed FreePieces(engine::Scene& scene, int count) {
  Freed out;
  for (engine::Rigidbody* b : scene.Find("Buildings")->GetComponentsInChildren<engine::Rigidbody>()) {
    if (out.pieces == count) break;
    for (engine::Collider* c : b->GetSceneObject().GetComponents<engine::Collider>()) c->SetIsTrigger(false);
    b->SetIsKinematic(false);
    b->SetUseGravity(true);
    const float k = static_cast<float>(out.pieces % 17) / 17.0f;
    b->SetVelocity({(k - 0.5f) * 8.0f, 4.0f + 6.0f * k, 3.0f * (0.5f - k)});
    out.centre += b->GetTransform().Position();
    ++out.pieces;
  }
  if (out.pieces > 0) out.centre /= static_cast<float>(out.pieces);
  return out;
}

}  // namespace bench_support
