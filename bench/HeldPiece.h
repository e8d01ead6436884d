#pragma once
// One held building piece as the blast and support benchmarks build them: a 0.8 m box, a
// kinematic trigger without gravity (what a building's pieces are until something frees them).

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace bench_support {

inline engine::BoxCollider& AddHeldPiece(engine::Scene& scene, engine::Transform* parent, const engine::Vector3& position,
                                         int layer) {
  engine::SceneObject& o = scene.CreateObject("Piece", parent);
  o.SetLayer(layer);
  o.GetTransform().SetPosition(position);
  auto& c = o.AddComponent<engine::BoxCollider>();
  c.SetSize({0.8f, 0.8f, 0.8f});
  c.SetIsTrigger(true);
  auto& b = o.AddComponent<engine::Rigidbody>();
  b.SetIsKinematic(true);
  b.SetUseGravity(false);
  return c;
}

}  // namespace bench_support
